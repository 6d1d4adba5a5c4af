// Fontconfig's start on a worker thread: faces asked for while it is still
// starting wait for it and come out as they do without the worker, however
// many threads ask for the early start.

#include "platform/core/win_constants.h"
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using quendrel::gfx::FontRequest;

TEST(FontStart, FacesAskedForWhileFontconfigStartsOnItsWorkerAreTheUsualOnes) {
    std::vector<std::thread> starters;
    for (int i = 0; i < 3; ++i) {
        starters.emplace_back([] { quendrel::gfx::start_font_matching_early(); });
    }
    quendrel::gfx::start_font_matching_early();
    FontRequest arial;
    arial.face = "Arial";
    arial.pitchAndFamily = FF_SWISS;
    const quendrel::gfx::ResolvedFace face = quendrel::gfx::resolve_face(arial);
    for (std::thread& t : starters) {
        t.join();
    }
    EXPECT_EQ(face.family, "Liberation Sans");
    EXPECT_FALSE(face.file.empty());
    // Sized faces open from the file matched, as they do after a plain start.
    arial.height = 16;
    const auto sized = quendrel::gfx::resolve_font(arial);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->metrics().height, 16);
}

} // namespace
