#pragma once
// CString: the framework's counted text string. Values copy cheaply and
// compare by content; formatting is printf-style and never depends on the
// process locale, so numbers always use a point as the decimal separator.

#include "platform/core/win_types.h"

#include <compare>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(std::string_view text) : m_text(text) {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(char ch, int repeat = 1) : m_text(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }

    operator LPCTSTR() const { return m_text.c_str(); }
    const char* c_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator=(const char* text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) {
            m_text += text;
        }
        return *this;
    }
    CString& operator+=(char ch) {
        m_text += ch;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }

    bool operator==(const CString& other) const = default;
    bool operator==(const char* text) const { return m_text == (text ? text : ""); }
    std::strong_ordering operator<=>(const CString& other) const = default;

    // printf-style formatting into this string, for a result of any length.
    // An invalid format leaves the string empty rather than faulting.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string `id` from the program's string table. Returns FALSE and
    // leaves the string empty when there is no such string. Defined by the
    // resource room, which owns the program's resources.
    BOOL LoadString(UINT id);

private:
    std::string m_text;
};
