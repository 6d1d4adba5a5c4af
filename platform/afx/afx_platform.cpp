#include "platform/afx/afx_platform.h"

#include "platform/backend/backend_select.h"
#include "platform/win/window_system.h"

int __argc = 0;
char** __argv = nullptr;

CPlatform::CPlatform(int argc, char** argv) {
    if (Adopt(argc, argv)) {
        std::string error;
        if (!quendrel::backend::install_backend_from_environment(error)) {
            m_error = "quendrel: cannot open a window: " + error;
        }
    }
}

CPlatform::CPlatform(int argc, char** argv, std::shared_ptr<quendrel::win::Backend> backend) {
    if (Adopt(argc, argv)) {
        quendrel::win::set_backend(std::move(backend));
    }
}

bool CPlatform::Adopt(int argc, char** argv) {
    // What was made before the owner existed (static constructors' pens and
    // brushes) lives in the interim state, which becomes this platform's.
    m_state = quendrel::core::take_interim_platform();
    if (!m_state && quendrel::core::current_platform() != nullptr) {
        m_error = "quendrel: a platform is already in force";
        return false;
    }
    if (!m_state) {
        m_state = std::make_unique<quendrel::core::PlatformState>();
    }
    m_state->take_over_on_this_thread();
    quendrel::core::install_platform(m_state.get());
    __argc = argc;
    __argv = argv;
    return true;
}

CPlatform::~CPlatform() {
    if (!m_state) {
        return;
    }
    // Windows first (the framework's objects hear of it), then every room,
    // highest first, the backend last; only then does the platform stop
    // being in force.
    m_state->teardown();
    quendrel::core::install_platform(nullptr);
    m_state.reset();
    __argc = 0;
    __argv = nullptr;
}

void AfxWakeLoop() {
    quendrel::win::wake_loop();
}
