/*
 * Tests the byte-level helpers for fixed-size records. FitText shortens UTF-8 text so that it and
 * a terminating NUL fit a field without splitting a multi-byte character. PutText and GetText copy
 * text into and out of a byte range. The integer helpers use little-endian order, and every helper
 * throws std::out_of_range for a field that runs past the record.
 */
#include "settings/RecordFields.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(RecordFieldsTest, FitTextCutsBetweenCharacters)
{
    struct Case
    {
        std::string text;
        std::size_t field;
        std::string fitted;
    };
    // The field must also hold the NUL, so field 12 keeps at most 11 bytes of text. A 4-byte
    // character starting at byte 8 would need bytes 8 to 11 and is dropped whole, leaving two of
    // the three. An embedded NUL ends the text at "ab". Fields of 1 and 0 bytes leave no room for
    // text.
    const Case cases[] = {
        {"Player1", 12, "Player1"},
        {"ABCDEFGHIJKL", 12, "ABCDEFGHIJK"},      // 12 characters: the NUL needs the last byte
        {"ABCDEFGHIJ\xC3\xB8", 12, "ABCDEFGHIJ"}, // a two-byte letter that would end at byte 12
        {"ABCDEFGHI\xC3\xB8X", 12, "ABCDEFGHI\xC3\xB8"},
        {"ABCDEFGH\xE2\x82\xAC", 12, "ABCDEFGH\xE2\x82\xAC"}, // euro sign fits exactly
        {"ABCDEFGHI\xE2\x82\xAC", 12, "ABCDEFGHI"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 12,
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {std::string("ab\0cd", 5), 12, "ab"},
        {"x", 1, ""},
        {"x", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitText(c.text, c.field), c.fitted) << c.text;
}

TEST(RecordFieldsTest, PutTextZeroFillsAndNeverPassesTheField)
{
    std::array<uint8_t, 8> record;
    // Filling with 0xEE shows which bytes PutText touches: only offsets 2 to 5. The text is cut to
    // 3 bytes, and the rest of the field is zeroed.
    record.fill(0xEE);
    PutText(record, 2, 4, "abcdef");
    EXPECT_EQ(record, (std::array<uint8_t, 8>{0xEE, 0xEE, 'a', 'b', 'c', 0, 0xEE, 0xEE}));
    PutText(record, 2, 4, "");
    EXPECT_EQ(record, (std::array<uint8_t, 8>{0xEE, 0xEE, 0, 0, 0, 0, 0xEE, 0xEE}));
}

TEST(RecordFieldsTest, GetTextStopsAtTheFieldEvenWithoutNul)
{
    const std::array<uint8_t, 6> record = {'a', 'b', 'c', 'd', 0, 'z'};
    // The first read stops at the field's end with no NUL present. The second stops at the NUL at
    // offset 4 and returns three bytes.
    EXPECT_EQ(GetText(record, 0, 3), "abc");
    EXPECT_EQ(GetText(record, 1, 5), "bcd");
}

TEST(RecordFieldsTest, IntegersAreLittleEndian)
{
    std::array<uint8_t, 6> record{};
    PutInt32(record, 0, -2);
    PutInt16(record, 4, 0x0102);
    // -2 as a 32-bit two's-complement value is FE FF FF FF, lowest byte first, and 0x0102 is
    // stored as 02 01.
    EXPECT_EQ(record, (std::array<uint8_t, 6>{0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01}));
    EXPECT_EQ(GetInt32(record, 0), -2);
    EXPECT_EQ(GetInt16(record, 4), 0x0102);
}

TEST(RecordFieldsTest, FieldsOutsideTheRecordAreRefused)
{
    std::array<uint8_t, 4> record{};
    // In a 4-byte record, a 4-byte integer at offset 1 and a 2-byte one at offset 3 would both
    // reach offset 5. Three text bytes from offset 2 also run past the end, and offset 5 starts
    // beyond it, so each call throws.
    EXPECT_THROW(PutInt32(record, 1, 0), std::out_of_range);
    EXPECT_THROW(GetInt16(record, 3), std::out_of_range);
    EXPECT_THROW(GetText(record, 2, 3), std::out_of_range);
    EXPECT_THROW(PutText(record, 5, 0, ""), std::out_of_range);
}

} // namespace
