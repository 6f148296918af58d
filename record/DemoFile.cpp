/*
 * Converts a recorded game between its fixed 1197-byte file image and a DemoFile, and checks that
 * its moves replay. Encoding writes three text fields, a start flag and the move block back to
 * back. Reading converts the texts to UTF-8 with LF breaks, replays the moves with CheckDemoRecord
 * and returns the game only if the replay passes. Texts are cut by FitFileText on the way out, so
 * DemoTextSize and FitDemoText give the same limits the writer applies.
 */
#include "record/DemoFile.h"

#include "record/DemoRecordFields.h"
#include "settings/RecordFields.h"
#include "strings/LocalStrings.h"
#include "strings/Utf8.h"

#include <algorithm>

namespace {

// Each field starts where the previous one ends: title 0..31, credits 32..159, comment 160..671,
// start flag at 672, move block 673..1196.
constexpr std::size_t TitleOffset = 0;
constexpr std::size_t CreditsOffset = TitleOffset + DemoTitleSize;
constexpr std::size_t CommentOffset = CreditsOffset + DemoCreditsSize;
constexpr std::size_t StartFlagOffset = CommentOffset + DemoCommentSize;
constexpr std::size_t RecordOffset = StartFlagOffset + 1;
static_assert(RecordOffset == 673 && RecordOffset + DemoRecordSize == DemoFileSize);

// The text as the file holds it: line breaks as CR LF.
std::string ToFileLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR already paired with LF is skipped here and written again when its LF is reached. So
        // "a\r\nb\n" becomes "a\r\nb\r\n" without a doubled CR, and a lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

// Each CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb"; a lone CR stays.
std::string FromFileLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// Three bytes at most are enough, because every code passed in is a byte or a char16_t table
// entry. For 0xE9 the output is 0xC0|(0xE9>>6)=0xC3, then 0x80|0x29=0xA9.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unused
// codes there become the replacement character.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x80 and from 0xA0 up keep their own value as the code point; only
        // 0x80..0x9F are looked up.
        const char32_t code = byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
        AppendUtf8(out, code);
    }
    return out;
}

std::string GetDemoText(std::span<const uint8_t> bytes, std::size_t offset, std::size_t size)
{
    const std::string raw = GetText(bytes, offset, size);
    // Bytes that form valid UTF-8 are taken as they are, and anything else is read as
    // Windows-1252; CR LF then becomes LF.
    return FromFileLineBreaks(IsValidUtf8(raw) ? raw : Windows1252ToUtf8(raw));
}

// The text in its file form, cut between characters to at most `size` bytes;
// a line break is never cut in half.
std::string FitFileText(std::string_view text, std::size_t size)
{
    const std::string full = ToFileLineBreaks(text);
    // FitText keeps room for a NUL; these fields may be filled to the last byte.
    std::string fitted = FitText(full, size + 1);
    // A cut that kept the CR of a pair but not its LF drops that CR too. With size 4, "abc\n" is
    // "abc\r\n" in file form, fits as "abc\r" and ends as "abc".
    if (fitted.size() < full.size() && fitted.ends_with('\r') && full[fitted.size()] == '\n')
        fitted.pop_back();
    return fitted;
}

void PutDemoText(std::span<uint8_t> bytes, std::size_t offset, std::size_t size,
                 std::string_view text)
{
    const std::string fitted = FitFileText(text, size);
    auto field = bytes.subspan(offset, size);
    // The whole field is zeroed first, so a shorter text is followed by NUL padding.
    std::fill(field.begin(), field.end(), uint8_t{0});
    PutBytes(bytes, offset,
             std::span(reinterpret_cast<const uint8_t*>(fitted.data()), fitted.size()));
}

bool OnBoard(const Move& move)
{
    return move.x >= 0 && move.x < 8 && move.y >= 0 && move.y < 8;
}

} // namespace

DemoFileBytes EncodeDemoFile(const DemoFile& demo)
{
    DemoFileBytes bytes{};
    PutDemoText(bytes, TitleOffset, DemoTitleSize, demo.title);
    PutDemoText(bytes, CreditsOffset, DemoCreditsSize, demo.credits);
    PutDemoText(bytes, CommentOffset, DemoCommentSize, demo.comment);
    bytes[StartFlagOffset] = demo.alternativeStart ? 1 : 0;
    EncodeDemoRecord(demo.record, std::span(bytes).subspan<RecordOffset, DemoRecordSize>());
    return bytes;
}

DemoCheck CheckDemoRecord(const DemoRecord& record, bool alternativeStart)
{
    DemoCheck check;
    if (record.moveCount < 0 || record.moveCount > MaxGameMoves) {
        check.fault = DemoFault::MoveCount;
        return check;
    }
    if (record.firstSide != BlackSide && record.firstSide != WhiteSide) {
        check.fault = DemoFault::FirstSide;
        return check;
    }
    GameBoard board = StartPosition(alternativeStart);
    board.sideToMove = record.firstSide;
    // moveNumber is set before the checks so that any fault reports this move.
    for (int i = 0; i < record.moveCount; ++i) {
        const Move move = record.moves[static_cast<std::size_t>(i)];
        check.moveNumber = i + 1;
        if (!OnBoard(move)) {
            check.fault = DemoFault::OffBoard;
            return check;
        }
        // A side without a move passes; passes are not recorded.
        if (ListMovesReadingOrder(board).count == 0)
            board.sideToMove = 1 - board.sideToMove;
        // Legality is judged for the side left after any pass, so one side may have two moves in a
        // row.
        if (!IsLegalMove(board.cells, board.sideToMove, move.x, move.y)) {
            check.fault = DemoFault::IllegalMove;
            return check;
        }
        ApplyMove(board, move.x, move.y);
    }
    // A pass after the last move is applied too, so finalBoard's side to move skips a side that
    // has no move.
    if (ListMovesReadingOrder(board).count == 0)
        board.sideToMove = 1 - board.sideToMove;
    check.moveNumber = 0;
    check.finalBoard = board;
    return check;
}

DemoReadResult ReadDemoFile(std::span<const uint8_t> bytes)
{
    DemoReadResult result;
    // The size is checked before any field is read, so every fixed offset below lies inside the
    // span.
    if (bytes.size() != DemoFileSize) {
        result.check.fault = DemoFault::WrongSize;
        return result;
    }
    DemoFile demo;
    demo.title = GetDemoText(bytes, TitleOffset, DemoTitleSize);
    demo.credits = GetDemoText(bytes, CreditsOffset, DemoCreditsSize);
    demo.comment = GetDemoText(bytes, CommentOffset, DemoCommentSize);
    demo.alternativeStart = bytes[StartFlagOffset] != 0;
    demo.record = DecodeDemoRecord(bytes.subspan<RecordOffset, DemoRecordSize>());
    result.check = CheckDemoRecord(demo.record, demo.alternativeStart);
    if (result.check.ok())
        result.demo = std::move(demo);
    return result;
}

std::size_t DemoTextSize(std::string_view text)
{
    return ToFileLineBreaks(text).size();
}

std::string FitDemoText(std::string_view text, std::size_t fieldSize)
{
    // The text is fitted in file form, where each line break counts two bytes, and CR LF is turned
    // back into LF for the caller.
    return FromFileLineBreaks(FitFileText(text, fieldSize));
}

std::string DemoFaultText(const DemoCheck& check)
{
    // Each fault maps to its own string number; None returns an empty string without a lookup.
    int id = 0;
    switch (check.fault) {
    case DemoFault::None:
        return {};
    case DemoFault::WrongSize:
        id = 1520;
        break;
    case DemoFault::MoveCount:
        id = 1521;
        break;
    case DemoFault::FirstSide:
        id = 1522;
        break;
    case DemoFault::OffBoard:
        id = 1523;
        break;
    case DemoFault::IllegalMove:
        id = 1524;
        break;
    }
    // WrongSize, MoveCount and FirstSide always come with moveNumber 0, because only the replay
    // loop sets it.
    return LoadLocalString(id, check.moveNumber);
}
