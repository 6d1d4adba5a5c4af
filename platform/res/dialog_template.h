#pragma once
// Dialog templates (RT_DIALOG) in both forms a resource compiler writes: the
// classic DIALOG form and the extended DIALOGEX form. Positions and sizes stay
// in dialog units; the dialog manager turns them into pixels.

#include "platform/res/resource_file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quendrel::res {

struct DialogFont {
    WORD pointSize = 0;
    WORD weight = 0; // 0 in classic templates
    bool italic = false;
    BYTE charset = 0;
    std::string face;
};

struct DialogItem {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    // 16 bits wide in classic templates (so -1 reads 0xFFFF), 32 in extended ones.
    UINT id = 0;
    // An atom (0x80 Button, 0x81 Edit, 0x82 Static, ...) or a class name.
    NameOrId windowClass;
    // The text, or a resource ordinal (an icon for SS_ICON statics).
    NameOrId text;
    std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;        // empty: none
    NameOrId windowClass; // empty: the dialog class
    std::string caption;
    std::optional<DialogFont> font; // present when the style has DS_SETFONT
    std::vector<DialogItem> items;
};

// The predefined control classes' atoms, as templates store them.
inline constexpr WORD kAtomButton = 0x80;
inline constexpr WORD kAtomEdit = 0x81;
inline constexpr WORD kAtomStatic = 0x82;
inline constexpr WORD kAtomListbox = 0x83;
inline constexpr WORD kAtomScrollbar = 0x84;
inline constexpr WORD kAtomCombobox = 0x85;

// "Button", "Static", ... for an atom; the name itself for a named class;
// empty for an unknown atom.
std::string control_class_name(const NameOrId& windowClass);

// Returns nothing when the data is truncated or not a template.
std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> data);

// The template `name` from the program's resources.
std::optional<DialogTemplate> load_dialog_template(const NameOrId& name);

} // namespace quendrel::res
