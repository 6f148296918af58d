/*
 * Reads and writes little-endian integers, raw byte runs and NUL-terminated text at given offsets
 * in a byte span. Each accessor first checks that the field lies inside the span and throws
 * std::out_of_range otherwise, before touching any byte. Text is cut by FitText to leave room for
 * a terminating NUL. PutText zero-fills the rest of the field, so no earlier bytes survive in it.
 */
#include "settings/RecordFields.h"

#include <algorithm>
#include <stdexcept>

namespace {

void CheckField(std::size_t recordSize, std::size_t offset, std::size_t fieldSize)
{
    // The second test subtracts rather than adds, so offset + fieldSize cannot wrap. For example,
    // offset 330 with size 8 in a 336-byte record gives 8 > 6 and throws.
    if (offset > recordSize || fieldSize > recordSize - offset)
        throw std::out_of_range("record field outside its record");
}

bool IsContinuationByte(char c)
{
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void PutInt16(std::span<uint8_t> record, std::size_t offset, int16_t value)
{
    CheckField(record.size(), offset, 2);
    const auto bits = static_cast<uint16_t>(value);
    record[offset] = static_cast<uint8_t>(bits);
    record[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void PutInt32(std::span<uint8_t> record, std::size_t offset, int32_t value)
{
    CheckField(record.size(), offset, 4);
    const auto bits = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

int16_t GetInt16(std::span<const uint8_t> record, std::size_t offset)
{
    CheckField(record.size(), offset, 2);
    // The bytes promote to int before shifting, and the 16-bit result is reinterpreted as signed,
    // so the bytes 0xFF, 0xFF give -1.
    return static_cast<int16_t>(record[offset] | (record[offset + 1] << 8));
}

int32_t GetInt32(std::span<const uint8_t> record, std::size_t offset)
{
    CheckField(record.size(), offset, 4);
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void PutBytes(std::span<uint8_t> record, std::size_t offset, std::span<const uint8_t> bytes)
{
    CheckField(record.size(), offset, bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

void GetBytes(std::span<const uint8_t> record, std::size_t offset, std::span<uint8_t> bytes)
{
    CheckField(record.size(), offset, bytes.size());
    std::copy_n(record.begin() + offset, bytes.size(), bytes.begin());
}

std::string FitText(std::string_view text, std::size_t fieldSize)
{
    // Anything after an embedded NUL is dropped, since a reader of the field would stop there
    // anyway.
    text = text.substr(0, text.find('\0'));
    if (fieldSize == 0)
        return {};
    // A field of 12 bytes holds at most 11 bytes of text plus the NUL.
    if (text.size() <= fieldSize - 1)
        return std::string(text);
    // Step back to the first byte of a character so no character is split.
    std::size_t cut = fieldSize - 1;
    // If the byte at the cut continues a character, the cut moves back to that character's lead
    // byte. For example, "ab" followed by a two-byte character in a 4-byte field gives cut 3, then
    // 2, and so "ab". A cut that reaches 0 gives an empty string.
    while (cut > 0 && IsContinuationByte(text[cut]))
        --cut;
    return std::string(text.substr(0, cut));
}

void PutText(std::span<uint8_t> record, std::size_t offset, std::size_t fieldSize,
             std::string_view text)
{
    CheckField(record.size(), offset, fieldSize);
    const std::string fitted = FitText(text, fieldSize);
    auto field = record.subspan(offset, fieldSize);
    std::fill(field.begin(), field.end(), uint8_t{0});
    std::copy(fitted.begin(), fitted.end(), field.begin());
}

std::string GetText(std::span<const uint8_t> record, std::size_t offset, std::size_t fieldSize)
{
    CheckField(record.size(), offset, fieldSize);
    auto field = record.subspan(offset, fieldSize);
    // A field with no NUL yields all fieldSize bytes.
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}
