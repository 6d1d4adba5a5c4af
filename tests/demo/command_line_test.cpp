// The demonstration's command line, asked of the real program with no display
// anywhere: the two questions are answered and anything else refused, before
// any window could open.

#include "tests/support/run_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Standard error is folded into the output so one capture shows both.
ProgramRun run_program(const std::string& args) {
    ProgramRun run;
    int raw = 0;
    run.out =
        quendrel::testing::run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u QUENDREL_BACKEND '" +
                                           std::string(QUENDREL_PROGRAM) + "' " + args + " 2>&1",
                                       raw);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(DemoCommandLine, AnswersItsTwoQuestionsAndRefusesTheRestWithoutADisplay) {
    struct Case {
        const char* args;
        int status;
        const char* outputStart;
    };
    const Case cases[] = {
        {"--version", 0, "quendrel 1.0.0\n"},
        {"--help", 0, "Usage: quendrel [--help | --version]\n"},
        {"--bogus", 2, "quendrel: unrecognised argument '--bogus'\nTry 'quendrel --help'.\n"},
        {"--version extra", 2, "quendrel: unrecognised argument 'extra'\n"},
        {"file.txt", 2, "quendrel: unrecognised argument 'file.txt'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = run_program(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.rfind(c.outputStart, 0), 0u) << run.out;
    }
}

TEST(DemoCommandLine, WithoutArgumentsItTriesToOpenItsWindow) {
    const ProgramRun run = run_program("");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("cannot open a window"), std::string::npos) << run.out;
}

} // namespace
