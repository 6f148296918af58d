#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Field-by-field access to the fixed-size records the game stores and sends:
// little-endian integers and 8-bit text fields at stated offsets. Every access
// is checked against the record, so a field never reaches past it.

void PutInt16(std::span<uint8_t> record, std::size_t offset, int16_t value);
void PutInt32(std::span<uint8_t> record, std::size_t offset, int32_t value);
int16_t GetInt16(std::span<const uint8_t> record, std::size_t offset);
int32_t GetInt32(std::span<const uint8_t> record, std::size_t offset);

void PutBytes(std::span<uint8_t> record, std::size_t offset, std::span<const uint8_t> bytes);
void GetBytes(std::span<const uint8_t> record, std::size_t offset, std::span<uint8_t> bytes);

// The longest leading part of `text` (up to its first NUL) that fits a field
// of `fieldSize` bytes together with its NUL, cut between UTF-8 characters.
std::string FitText(std::string_view text, std::size_t fieldSize);

// Writes FitText(text) and fills the rest of the field with zeros.
void PutText(std::span<uint8_t> record, std::size_t offset, std::size_t fieldSize,
             std::string_view text);

// The text up to the first NUL, or the whole field when it holds none.
std::string GetText(std::span<const uint8_t> record, std::size_t offset, std::size_t fieldSize);
