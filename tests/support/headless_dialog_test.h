#pragma once
// A test fixture for dialogs on the headless backend: a clean window system
// for each test, and modal dialogs driven by a script whose steps run one per
// idle turn of the innermost message loop (so a step can act on a dialog that
// another step opened).

#include "platform/afx/afx_platform.h"
#include "platform/afx/dialog/afx_dialog.h"
#include "platform/backend/headless_backend.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HeadlessDialogTest : public ::testing::Test {
protected:
    using Steps = std::vector<std::function<void()>>;

    void SetUp() override {
        headless = std::make_shared<quendrel::backend::HeadlessBackend>();
        platform.emplace(0, nullptr, headless);
    }
    void TearDown() override {
        headless->on_idle(nullptr);
        platform.reset();
    }

    // Runs `dialog` modally through `steps`; a dialog still open after the
    // last step is ended with `notEnded`. Returns what DoModal returned.
    INT_PTR RunScript(CDialog& dialog, Steps steps, int notEnded) {
        std::size_t next = 0;
        headless->on_idle([&, steps = std::move(steps), notEnded] {
            if (next < steps.size()) {
                steps[next++]();
            } else if (dialog.GetSafeHwnd()) {
                dialog.EndDialog(notEnded);
            }
        });
        const INT_PTR result = dialog.DoModal();
        headless->on_idle(nullptr);
        return result;
    }

    std::shared_ptr<quendrel::backend::HeadlessBackend> headless;
    std::optional<CPlatform> platform;
};
