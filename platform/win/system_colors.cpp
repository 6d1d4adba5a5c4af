// The colours of the classic look, and a solid brush for each kept for the
// life of the process, as system brushes are.

#include "platform/gfx/gdi.h"
#include "platform/win/win_user.h"
#include "platform/win/window_internal.h"

#include <array>

namespace {

constexpr int kColorCount = 23;

constexpr std::array<COLORREF, kColorCount> kClassicColors = {
    RGB(0xC0, 0xC0, 0xC0), // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80), // COLOR_BACKGROUND
    RGB(0x00, 0x00, 0x80), // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80), // COLOR_INACTIVECAPTION
    RGB(0xC0, 0xC0, 0xC0), // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF), // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00), // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00), // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00), // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF), // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0), // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0), // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80), // COLOR_APPWORKSPACE
    RGB(0x00, 0x00, 0x80), // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF), // COLOR_HIGHLIGHTTEXT
    RGB(0xC0, 0xC0, 0xC0), // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80), // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80), // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00), // COLOR_BTNTEXT
    RGB(0xC0, 0xC0, 0xC0), // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF), // COLOR_BTNHIGHLIGHT
    RGB(0x40, 0x40, 0x40), // COLOR_3DDKSHADOW
    RGB(0xC0, 0xC0, 0xC0), // COLOR_3DLIGHT
};

} // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= kColorCount) {
        return 0;
    }
    return kClassicColors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kColorCount) {
        return nullptr;
    }
    HBRUSH& brush = quendrel::win::state().sysColorBrushes[index];
    if (brush == nullptr) {
        brush = CreateSolidBrush(kClassicColors[static_cast<std::size_t>(index)]);
    }
    return brush;
}
