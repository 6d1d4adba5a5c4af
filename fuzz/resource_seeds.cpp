// Writes the seed corpora of the resource fuzz targets from our own compiled
// resources (the demonstration's and the reader tests', embedded into this
// tool by the build): each resource's bytes go to the target that reads its
// type, and whole resource files (every resource in one, and each resource on
// its own) go to the resource-file target.
//
//   resource_seeds <directory>     writes <directory>/<target>/<seed>

#include "platform/core/win_constants.h"
#include "platform/res/resource_registry.h"
#include "platform/res/text_encoding.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace res = quendrel::res;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void pad_to_dword(Bytes& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

void put_name(Bytes& out, const res::NameOrId& name) {
    if (name.isId) {
        put16(out, 0xFFFF);
        put16(out, name.id);
        return;
    }
    for (const char16_t unit : res::utf8_to_utf16(name.name)) {
        put16(out, unit);
    }
    put16(out, 0);
}

// One entry of a .res file: its header, then its bytes, padded to 32 bits.
void put_entry(Bytes& out, const res::ResourceEntry& entry) {
    Bytes header;
    put32(header, static_cast<std::uint32_t>(entry.data.size()));
    put32(header, 0); // the header's size, known once it is written
    put_name(header, entry.type);
    put_name(header, entry.name);
    pad_to_dword(header);
    put32(header, entry.dataVersion);
    put16(header, entry.memoryFlags);
    put16(header, entry.language);
    put32(header, entry.version);
    put32(header, entry.characteristics);
    const auto header_size = static_cast<std::uint32_t>(header.size());
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<std::uint8_t>(header_size >> (8 * i));
    }
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), entry.data.begin(), entry.data.end());
    pad_to_dword(out);
}

// A .res file starts with an empty entry of type 0 that marks it as 32-bit.
Bytes res_file(const std::vector<const res::ResourceEntry*>& entries) {
    Bytes out;
    res::ResourceEntry marker;
    marker.type = res::NameOrId::ordinal(0);
    marker.name = res::NameOrId::ordinal(0);
    put_entry(out, marker);
    for (const auto* entry : entries) {
        put_entry(out, *entry);
    }
    return out;
}

// The fuzz target that reads resources of this type; empty for other types.
std::string target_for(const res::NameOrId& type) {
    if (!type.isId) {
        return {};
    }
    switch (type.id) {
    case RT_DIALOG_ID:
        return "dialog_template";
    case RT_GROUP_ICON_ID:
        return "icon_group";
    case RT_ICON_ID:
        return "icon_image";
    case RT_STRING_ID:
        return "string_table";
    case RT_VERSION_ID:
        return "version_info";
    default:
        return {};
    }
}

std::string label(const res::NameOrId& name) {
    if (name.isId) {
        return std::to_string(name.id);
    }
    std::string out;
    for (const char ch : name.name) {
        out.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    }
    return out;
}

bool write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const auto entries = res::all_resources();
    if (entries.empty()) {
        std::fprintf(stderr, "resource_seeds: no resources were embedded\n");
        return 1;
    }
    bool ok = write(out / "res_file" / "all.res", res_file(entries));
    int index = 0;
    for (const auto* entry : entries) {
        const std::string name = std::to_string(index++) + "-" + label(entry->type) + "-" +
                                 label(entry->name) + "-" + std::to_string(entry->language);
        ok = write(out / "res_file" / (name + ".res"), res_file({entry})) && ok;
        if (const std::string target = target_for(entry->type); !target.empty()) {
            ok = write(out / target / name, Bytes(entry->data.begin(), entry->data.end())) && ok;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "resource_seeds: could not write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
