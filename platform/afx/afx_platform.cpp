#include "platform/afx/afx_platform.h"

#include "platform/backend/backend_select.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/program_name.h"
#include "platform/core/standard_streams.h"
#include "platform/win/window_system.h"

int __argc = 0;
char** __argv = nullptr;

CPlatform::CPlatform(int argc, char** argv, const std::string& programName) {
    quendrel::core::open_missing_standard_streams();
    if (!Adopt(argc, argv, programName)) {
        return;
    }
    std::string error;
    switch (quendrel::backend::install_backend_from_environment(error)) {
    case quendrel::backend::BackendChoice::Installed:
        break;
    case quendrel::backend::BackendChoice::Unknown:
        m_error = programName + ": " + error;
        m_exitCode = 2;
        break;
    case quendrel::backend::BackendChoice::Unavailable:
        m_error = programName + ": cannot open a window: " + error;
        break;
    }
}

CPlatform::CPlatform(int argc, char** argv, std::shared_ptr<quendrel::win::Backend> backend,
                     const std::string& programName) {
    if (Adopt(argc, argv, programName)) {
        quendrel::win::set_backend(std::move(backend));
    }
}

bool CPlatform::Adopt(int argc, char** argv, const std::string& programName) {
    // What was made before the owner existed (static constructors' pens and
    // brushes) lives in the interim state, which becomes this platform's.
    m_state = quendrel::core::take_interim_platform();
    if (!m_state && quendrel::core::current_platform() != nullptr) {
        m_error = programName + ": a platform is already in force";
        return false;
    }
    quendrel::core::set_program_name(programName);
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

std::shared_ptr<quendrel::win::Backend> AfxCreateHeadlessBackend(CSize screen) {
    return std::make_shared<quendrel::backend::HeadlessBackend>(screen);
}

void AfxWakeLoop() {
    quendrel::win::wake_loop();
}
