#include "platform/core/afx_string.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

// A "C" numeric locale made once per process. uselocale() switches only the
// calling thread, so formatting is independent of setlocale() elsewhere.
locale_t c_numeric_locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

class ScopedCLocale {
public:
    ScopedCLocale() : m_previous(c_numeric_locale() ? uselocale(c_numeric_locale()) : nullptr) {}
    ~ScopedCLocale() {
        if (m_previous) {
            uselocale(m_previous);
        }
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous;
};

} // namespace

void CString::Format(const char* format, ...) {
    m_text.clear();
    if (!format) {
        return;
    }
    ScopedCLocale cLocale;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed > 0) {
        m_text.resize(static_cast<size_t>(needed));
        // vsnprintf writes the terminating zero into the string's own spare byte.
        std::vsnprintf(m_text.data(), static_cast<size_t>(needed) + 1, format, args);
    }
    va_end(args);
}
