/*
 * Checks which debug rooms write to stderr for a given QUENDREL_DEBUG, and in what form.
 * heard_with sets the variable, has the channel reread it, logs one message to each of four rooms
 * and returns the captured text. The other tests also use it just to switch rooms, ignoring what
 * it returns. Variable and rooms are process-wide, so each test ends by unsetting them.
 */
#include "platform/core/debug_channel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What the channel writes for one message to each room, with QUENDREL_DEBUG
// set to `value` (null: unset).
std::string heard_with(const char* value) {
    if (value != nullptr) {
        setenv("QUENDREL_DEBUG", value, 1);
    } else {
        unsetenv("QUENDREL_DEBUG");
    }
    // Must follow the change to the environment, so that the rooms match the new value before
    // anything is logged.
    quendrel::core::reread_debug_rooms();
    testing::internal::CaptureStderr();
    QUENDREL_DEBUG_LOG(Gdi, "dashed pen drawn %s", "solid");
    QUENDREL_DEBUG_LOG(Win, "stale window %d", 7);
    QUENDREL_DEBUG_LOG(Res, "unknown resource");
    QUENDREL_DEBUG_LOG(Dlg, "no such control");
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(DebugChannel, SpeaksForTheRoomsNamedAndNoOthers) {
    struct Case {
        const char* value;
        std::string expected;
    };
    const std::string all = "quendrel[gdi]: dashed pen drawn solid\n"
                            "quendrel[win]: stale window 7\n"
                            "quendrel[res]: unknown resource\n"
                            "quendrel[dlg]: no such control\n";
    const Case cases[] = {
        {nullptr, ""},
        {"", ""},
        {"gdi", "quendrel[gdi]: dashed pen drawn solid\n"},
        {"win,res", "quendrel[win]: stale window 7\nquendrel[res]: unknown resource\n"},
        {"all", all},
        {"dlg,,nonsense,gdi", "quendrel[gdi]: dashed pen drawn solid\n"
                              "quendrel[dlg]: no such control\n"},
        {"GDI", ""}, // room names are lower case
    };
    // Lines come in the order of the log calls, not of the names in the variable:
    // "dlg,,nonsense,gdi" still gives gdi first. Empty and unknown names are passed over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
        EXPECT_EQ(heard_with(c.value), c.expected);
    }
    heard_with(nullptr);
}

TEST(DebugChannel, ArgumentsAreNotEvaluatedWhileTheRoomIsOff) {
    heard_with("win");
    int evaluated = 0;
    QUENDREL_DEBUG_LOG(Gdi, "%d", ++evaluated);
    EXPECT_EQ(evaluated, 0);
    testing::internal::CaptureStderr();
    QUENDREL_DEBUG_LOG(Win, "%d", ++evaluated);
    // The 1 shows that this call made the first increment.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quendrel[win]: 1\n");
    heard_with(nullptr);
}

TEST(DebugChannel, ALongMessageIsCutToOneLine) {
    setenv("QUENDREL_DEBUG", "res", 1);
    quendrel::core::reread_debug_rooms();
    testing::internal::CaptureStderr();
    QUENDREL_DEBUG_LOG(Res, "%s", std::string(2000, 'x').c_str());
    const std::string line = testing::internal::GetCapturedStderr();
    // heard_with captures stderr itself, and captures cannot nest, so the line is fetched first.
    // Resetting before the ASSERT means a failure there cannot leave the room on.
    heard_with(nullptr);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    // The first newline is also the last character, so cutting the text keeps its line end.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_LT(line.size(), 600u);
}
