// Messages registered by name, and the range left to programs.

#include "platform/core/last_error.h"
#include "platform/win/win_user.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Programs register at static initialisation, before any window exists.
const UINT k_registered_early = RegisterWindowMessageA("Quendrel.Test.Early");

} // namespace

// Names are matched without regard to case, and a number given out during static initialisation
// still holds once tests run.
TEST(RegisterWindowMessage, OneNumberPerNameWhateverItsCase) {
    EXPECT_EQ(RegisterWindowMessageA("quendrel.test.early"), k_registered_early);
    const UINT a = RegisterWindowMessageA("Quendrel.Test.A");
    EXPECT_EQ(RegisterWindowMessageA("QUENDREL.TEST.A"), a);
    const UINT b = RegisterWindowMessage("Quendrel.Test.B");
    EXPECT_NE(a, b);
    // Three names plus the hundred below make 103; a repeated number would shrink the set.
    std::set<UINT> numbers{k_registered_early, a, b};
    for (int i = 0; i < 100; ++i) {
        numbers.insert(RegisterWindowMessageA(("Quendrel.Test.N" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(numbers.size(), 103u);
    // The set is sorted, so checking its first and last element bounds them all.
    EXPECT_GE(*numbers.begin(), 0xC000u);
    EXPECT_LE(*numbers.rbegin(), 0xFFFFu);
    EXPECT_GT(0xC000u, WM_APP);
}

TEST(RegisterWindowMessage, NoNameNoNumber) {
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        // Reset on each pass, so the error left by the null name cannot pass for that of the empty
        // one.
        SetLastError(0);
        EXPECT_EQ(RegisterWindowMessageA(name), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}
