#pragma once
// Little-endian reading of compiled resource data. A read past the end yields
// zero and marks the reader failed, so parsers read a whole structure and check
// once at the end instead of after every field.

#include "platform/core/verify.h"
#include "platform/core/win_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quendrel::res {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t offset = 0)
        : m_data(data), m_offset(offset) {
        if (offset > data.size()) {
            m_failed = true;
            m_offset = data.size();
        }
    }

    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }
    std::size_t offset() const { return m_offset; }
    std::size_t remaining() const { return m_data.size() - m_offset; }
    std::span<const std::uint8_t> data() const { return m_data; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    // `count` bytes from here, or an empty span (and failure) if they are not there.
    std::span<const std::uint8_t> bytes(std::size_t count) {
        if (count > remaining()) {
            m_failed = true;
            m_offset = m_data.size();
            return {};
        }
        auto out = m_data.subspan(m_offset, count);
        m_offset += count;
        return out;
    }

    void skip(std::size_t count) { bytes(count); }
    void seek(std::size_t offset) {
        if (offset > m_data.size()) {
            m_failed = true;
            offset = m_data.size();
        }
        m_offset = offset;
    }
    // Moves to the next multiple of `alignment` counted from the start of the data.
    void align(std::size_t alignment) {
        QUENDREL_VERIFY(alignment > 0, "ByteReader::align: an alignment of at least one byte");
        const std::size_t rest = m_offset % alignment;
        if (rest != 0) {
            // Padding at the very end may be missing; that is not an error.
            m_offset = std::min(m_data.size(), m_offset + alignment - rest);
        }
    }

    // A zero-terminated UTF-16 string; the terminator is consumed, not returned.
    std::u16string utf16z() {
        std::u16string out;
        for (;;) {
            if (remaining() < 2) {
                m_failed = true;
                return out;
            }
            const char16_t ch = u16();
            if (ch == 0) {
                return out;
            }
            out.push_back(ch);
        }
    }

private:
    std::uint64_t take(std::size_t count) {
        if (count > remaining()) {
            m_failed = true;
            m_offset = m_data.size();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value |= static_cast<std::uint64_t>(m_data[m_offset + i]) << (8 * i);
        }
        m_offset += count;
        return value;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

} // namespace quendrel::res
