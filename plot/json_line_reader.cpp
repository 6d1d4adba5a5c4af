#include "plot/json_line_reader.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Whether a key can be part of a trace's name: no control characters (a
// JSON key may hold any, escaped).
bool IsPrintable(std::string_view key) {
    for (char c : key) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

struct CJsonLineReader::Parser {
    simdjson::dom::parser parser;
};

// Walks a parsed line depth first, building each value's name in a buffer
// sized for the line (a name is at most three bytes for each byte of the
// line, as `[0]` for `[`), so that it is written without checks.
struct CJsonLineReader::Walker {
    CJsonLineReader& reader;
    CNumberSink& sink;
    char* const path;

    void Number(std::size_t length, bool printable, double value) {
        if (length == 0 || !printable || !std::isfinite(value)) {
            ++reader.m_skipped;
            return;
        }
        sink.OnNumber(std::string_view(path, length), value);
    }

    void Walk(simdjson::dom::element element, std::size_t length, bool printable) {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
        case Type::OBJECT:
            for (const simdjson::dom::key_value_pair field : simdjson::dom::object(element)) {
                std::size_t at = length;
                if (at > 0) {
                    path[at++] = '.';
                }
                std::memcpy(path + at, field.key.data(), field.key.size());
                Walk(field.value, at + field.key.size(), printable && IsPrintable(field.key));
            }
            return;
        case Type::ARRAY: {
            std::size_t index = 0;
            path[length] = '[';
            for (const simdjson::dom::element item : simdjson::dom::array(element)) {
                char* const end = std::to_chars(path + length + 1, path + length + 21, index++).ptr;
                *end = ']';
                Walk(item, static_cast<std::size_t>(end + 1 - path), printable);
            }
            return;
        }
        case Type::INT64:
            Number(length, printable, static_cast<double>(element.get_int64().value_unsafe()));
            return;
        case Type::UINT64:
            Number(length, printable, static_cast<double>(element.get_uint64().value_unsafe()));
            return;
        case Type::DOUBLE:
            Number(length, printable, element.get_double().value_unsafe());
            return;
        default: // strings, booleans and nulls
            ++reader.m_skipped;
            return;
        }
    }
};

CJsonLineReader::CJsonLineReader() : m_parser(std::make_unique<Parser>()) {}

CJsonLineReader::~CJsonLineReader() = default;

bool CJsonLineReader::Read(std::string_view line, CNumberSink& sink) {
    m_skipped = 0;
    simdjson::dom::element root;
    // The parser copies the line into a padded buffer of its own, which it
    // keeps for the next line.
    if (m_parser->parser.parse(line.data(), line.size(), true).get(root) != simdjson::SUCCESS ||
        root.type() != simdjson::dom::element_type::OBJECT) {
        return false;
    }
    // An array index takes at most 20 digits and its brackets.
    const std::size_t longest = 3 * line.size() + 24;
    if (m_path.size() < longest) {
        m_path.resize(longest);
    }
    Walker{*this, sink, m_path.data()}.Walk(root, 0, true);
    return true;
}
