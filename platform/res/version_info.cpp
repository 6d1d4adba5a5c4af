/*
 * Turns the nested nodes of a version block into an object that can be queried by table and key.
 * Parsing reads the root node, takes the fixed information from its value, then walks its children
 * for string tables and translations. The intermediate nodes only view the input bytes, while the
 * finished object holds its own copies, so it can outlive the data it was parsed from. A bad root
 * fails the parse; a bad node further down only ends the list it stands in.
 */
#include "platform/res/version_info.h"

#include "platform/core/ascii_case.h"
#include "platform/core/win_constants.h"
#include "platform/res/byte_reader.h"
#include "platform/res/resource_registry.h"
#include "platform/res/text_encoding.h"

namespace quendrel::res {

namespace {

// Every node of a version block has the same shape: length, value length, type
// (1 text, 0 binary), a key, padding to 32 bits, the value, padding, children.
struct Node {
    std::string key;
    WORD type = 0;
    std::span<const std::uint8_t> value;    // as stored, terminator included
    std::span<const std::uint8_t> children; // the bytes after the value
};

// Reads the node at `offset` and moves `offset` to where the next sibling starts; on failure
// `offset` stays as it was. A length below 6 could not cover the three header words, and refusing
// it also guarantees that a caller's loop advances.
std::optional<Node> read_node(std::span<const std::uint8_t> data, std::size_t& offset) {
    ByteReader r(data, offset);
    const WORD length = r.u16();
    const WORD valueLength = r.u16();
    const WORD type = r.u16();
    if (!r.ok() || length < 6 || offset + length > data.size()) {
        return std::nullopt;
    }
    // Cut at the node's end but still starting at the beginning of `data`, so that offsets in
    // `inner`, and the padding worked out from them, stay on the same scale as `offset`.
    const auto nodeBytes = data.subspan(0, offset + length);
    ByteReader inner(nodeBytes, r.offset());
    Node node;
    node.type = type;
    node.key = utf16_to_utf8(inner.utf16z());
    inner.align(4);
    // Text values count 16-bit characters, binary values bytes.
    const std::size_t valueBytes = type == 1 ? std::size_t{valueLength} * 2 : valueLength;
    const std::size_t valueStart = inner.offset();
    // A value length reaching beyond the node is cut at the node's end: a text value claiming 10
    // characters asks for 20 bytes, but gets 12 if only 12 are left.
    const std::size_t valueEnd = std::min(nodeBytes.size(), valueStart + valueBytes);
    node.value = nodeBytes.subspan(valueStart, valueEnd - valueStart);
    inner.seek(valueEnd);
    inner.align(4);
    node.children = nodeBytes.subspan(inner.offset());
    if (!inner.ok()) {
        return std::nullopt;
    }
    offset += length;
    // Siblings start on 32-bit boundaries and `length` leaves out the padding between them: a node
    // ending at 46 puts the next at 48. After the last node this may pass the end of the data,
    // which the loop condition in read_children handles.
    offset = (offset + 3) & ~static_cast<std::size_t>(3);
    return node;
}

// Stops at the first malformed node and keeps those before it, since without a usable length the
// next sibling cannot be located.
std::vector<Node> read_children(std::span<const std::uint8_t> data) {
    std::vector<Node> nodes;
    std::size_t offset = 0;
    while (offset + 6 <= data.size()) {
        auto node = read_node(data, offset);
        if (!node) {
            break;
        }
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

// Ends at the first zero or, when there is no terminator, at the end of the value; an odd last
// byte is ignored.
std::string text_value(std::span<const std::uint8_t> value) {
    ByteReader r(value);
    std::u16string text;
    while (r.remaining() >= 2) {
        const char16_t ch = r.u16();
        if (ch == 0) {
            break;
        }
        text.push_back(ch);
    }
    return utf16_to_utf8(text);
}

} // namespace

std::optional<VersionInfo> VersionInfo::parse(std::span<const std::uint8_t> data) {
    std::size_t offset = 0;
    auto root = read_node(data, offset);
    if (!root || root->key != "VS_VERSION_INFO") {
        return std::nullopt;
    }
    VersionInfo info;
    // 52 bytes are the 13 DWORDs read below, in stored order. A shorter value or a wrong signature
    // leaves the fixed information empty without failing the parse.
    if (root->value.size() >= 52) {
        ByteReader r(root->value);
        FixedFileInfo f;
        f.signature = r.u32();
        f.structVersion = r.u32();
        f.fileVersionMs = r.u32();
        f.fileVersionLs = r.u32();
        f.productVersionMs = r.u32();
        f.productVersionLs = r.u32();
        f.fileFlagsMask = r.u32();
        f.fileFlags = r.u32();
        f.fileOs = r.u32();
        f.fileType = r.u32();
        f.fileSubtype = r.u32();
        f.fileDateMs = r.u32();
        f.fileDateLs = r.u32();
        if (f.signature == kFixedFileInfoSignature) {
            info.m_fixed = f;
        }
    }
    for (const auto& child : read_children(root->children)) {
        if (child.key == "StringFileInfo") {
            for (const auto& table : read_children(child.children)) {
                StringTable parsed{table.key, {}};
                for (const auto& entry : read_children(table.children)) {
                    parsed.values.emplace_back(entry.key, text_value(entry.value));
                }
                info.m_tables.push_back(std::move(parsed));
            }
        } else if (child.key == "VarFileInfo") {
            for (const auto& var : read_children(child.children)) {
                if (var.key != "Translation") {
                    continue;
                }
                ByteReader r(var.value);
                // Each pair takes 4 bytes, so an 8-byte value lists two translations; a shorter
                // remainder is dropped.
                while (r.remaining() >= 4) {
                    const WORD language = r.u16();
                    const WORD codePage = r.u16();
                    info.m_translations.push_back({language, codePage});
                }
            }
        }
    }
    return info;
}

// An absent resource and a malformed block look the same to the caller: both give nothing.
std::optional<VersionInfo> VersionInfo::load(WORD id) {
    const auto* entry = find_resource(NameOrId::ordinal(RT_VERSION_ID), NameOrId::ordinal(id));
    if (!entry) {
        return std::nullopt;
    }
    return parse(entry->data);
}

// The first match wins. The pointer leads into m_tables, so it is good only as long as this object
// is neither changed nor destroyed.
const VersionInfo::StringTable* VersionInfo::table(std::string_view name) const {
    for (const auto& t : m_tables) {
        if (core::equal_ignoring_case(t.name, name)) {
            return &t;
        }
    }
    return nullptr;
}

std::optional<std::string> VersionInfo::string(std::string_view tableName,
                                               std::string_view key) const {
    const auto* t = table(tableName);
    if (!t) {
        return std::nullopt;
    }
    for (const auto& [k, v] : t->values) {
        // Unlike the table name, the key must match in case; of duplicate keys the first is
        // returned.
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

std::vector<std::string> VersionInfo::string_tables() const {
    std::vector<std::string> names;
    for (const auto& t : m_tables) {
        names.push_back(t.name);
    }
    return names;
}

// An unknown table and a table without entries both give an empty list; duplicate keys are all
// kept.
std::vector<std::pair<std::string, std::string>> VersionInfo::strings(std::string_view name) const {
    const auto* t = table(name);
    return t ? t->values : std::vector<std::pair<std::string, std::string>>{};
}

} // namespace quendrel::res
