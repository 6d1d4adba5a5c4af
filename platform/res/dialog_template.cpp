/*
 * Turns the bytes of a dialog resource into a DialogTemplate: the header first, then as many items
 * as the header counts. One ByteReader carries its position from field to field, so the order of
 * the reads is the format itself and can't be rearranged. Errors are checked once after the header
 * and once per item, and a failed check drops the whole template.
 */
#include "platform/res/dialog_template.h"

#include "platform/core/win_constants.h"
#include "platform/res/byte_reader.h"
#include "platform/res/resource_registry.h"
#include "platform/res/sz_or_ord.h"

namespace quendrel::res {

namespace {

void read_geometry(ByteReader& r, std::int16_t& x, std::int16_t& y, std::int16_t& cx,
                   std::int16_t& cy) {
    x = r.i16();
    y = r.i16();
    cx = r.i16();
    cy = r.i16();
}

std::optional<DialogItem> read_item(ByteReader& r, bool extended) {
    // The strings of the header or of the previous item can end on a 2-byte boundary, while items
    // start on a 4-byte one: after an end at 46 the next item is at 48.
    r.align(4);
    DialogItem item;
    if (extended) {
        // The two forms store style and exStyle in opposite order.
        item.helpId = r.u32();
        item.exStyle = r.u32();
        item.style = r.u32();
    } else {
        item.style = r.u32();
        item.exStyle = r.u32();
    }
    read_geometry(r, item.x, item.y, item.cx, item.cy);
    // Only the chosen read runs, so the reader moves on by 4 bytes or by 2.
    item.id = extended ? r.u32() : r.u16();
    item.windowClass = read_sz_or_ord(r);
    item.text = read_sz_or_ord(r);
    const WORD extra = r.u16();
    if (extra != 0) {
        // Creation data starts on a word boundary, which it always is here.
        auto bytes = r.bytes(extra);
        item.creationData.assign(bytes.begin(), bytes.end());
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    return item;
}

} // namespace

std::string control_class_name(const NameOrId& windowClass) {
    if (!windowClass.isId) {
        return windowClass.name;
    }
    switch (windowClass.id) {
    case kAtomButton:
        return "Button";
    case kAtomEdit:
        return "Edit";
    case kAtomStatic:
        return "Static";
    case kAtomListbox:
        return "ListBox";
    case kAtomScrollbar:
        return "ScrollBar";
    case kAtomCombobox:
        return "ComboBox";
    default:
        return {};
    }
}

std::optional<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    DialogTemplate dlg;
    const WORD version = r.u16();
    const WORD signature = r.u16();
    // A classic template has its style in these four bytes: 0x80C800C0 reads as version 0x00C0 and
    // signature 0x80C8, so it is not extended.
    dlg.extended = version == 1 && signature == 0xFFFF;
    WORD count = 0;
    if (dlg.extended) {
        dlg.helpId = r.u32();
        dlg.exStyle = r.u32();
        dlg.style = r.u32();
    } else {
        r.seek(0);
        dlg.style = r.u32();
        dlg.exStyle = r.u32();
    }
    count = r.u16();
    read_geometry(r, dlg.x, dlg.y, dlg.cx, dlg.cy);
    dlg.menu = read_sz_or_ord(r);
    dlg.windowClass = read_sz_or_ord(r);
    dlg.caption = utf16_to_utf8(r.utf16z());
    // Without the flag no font is stored, and reading one would eat into the first item.
    if ((dlg.style & DS_SETFONT) != 0) {
        DialogFont font;
        font.pointSize = r.u16();
        if (dlg.extended) {
            font.weight = r.u16();
            font.italic = r.u8() != 0;
            font.charset = r.u8();
        }
        font.face = utf16_to_utf8(r.utf16z());
        dlg.font = std::move(font);
    }
    // Checked before the loop, since count may itself come from a failed read.
    if (!r.ok()) {
        return std::nullopt;
    }
    for (WORD i = 0; i < count; ++i) {
        auto item = read_item(r, dlg.extended);
        if (!item) {
            return std::nullopt;
        }
        dlg.items.push_back(std::move(*item));
    }
    return dlg;
}

std::optional<DialogTemplate> load_dialog_template(const NameOrId& name) {
    const auto* entry = find_resource(NameOrId::ordinal(RT_DIALOG_ID), name);
    if (!entry) {
        return std::nullopt;
    }
    return parse_dialog_template(entry->data);
}

} // namespace quendrel::res
