#pragma once
// The dialog room's part of the platform (its slot of PlatformState): the
// menus by handle, the popup menus and keyboard moves in progress, and the
// dialog base units measured for GetDialogBaseUnits. Each platform has its
// own, so nothing of one platform's menus or fonts is seen by the next.

#include "platform/core/platform_state.h"
#include "platform/dlg/dialog_units.h"
#include "platform/dlg/menu.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace quendrel::dlg {

// A popup menu being tracked; it lives on the stack of its menu loop.
struct MenuTracking;

struct DlgState final : core::RoomState {
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    MenuTracking* tracking = nullptr; // the innermost popup menu open, if any
    int keyboardMoves = 0;            // keyboard moves of a window in progress
    // The default dialog font's base units, measured at the first
    // GetDialogBaseUnits.
    std::optional<BaseUnits> defaultBaseUnits;
};

inline DlgState& dlg_state() {
    return core::room_state<DlgState>(core::Room::Dlg);
}

// Null before the room's first use and after teardown.
inline DlgState* dlg_state_if_present() {
    return core::room_state_if_present<DlgState>(core::Room::Dlg);
}

} // namespace quendrel::dlg
