// The demonstration when memory runs out while it starts: an allocator told
// to fail from the N-th allocation on stands in for the exhausted memory.

#include "tests/support/run_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace {

using quendrel::testing::run_command;

TEST(OutOfMemory, AtStartUpTheDemonstrationSaysSoInOneLineAndExits1) {
    // From the first allocation (while its globals are built) to the
    // dialog's own, a few hundred allocations in.
    for (int first : {1, 20, 150, 400}) {
        SCOPED_TRACE(first);
        int status = 0;
        const std::string out = run_command(
            "env QUENDREL_BACKEND=headless QUENDREL_FAIL_NEW_FROM=" + std::to_string(first) +
                " timeout 10 " QUENDREL_FAILING_NEW " 2>&1",
            status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(out, "quendrel: out of memory\n");
    }
}

} // namespace
