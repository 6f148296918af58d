#pragma once

#include "Game/DemoRecord.h"
#include "Game/GameBoard.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A recorded game as a "*.dcd" file holds it: 1197 bytes, no header, the
// fields back to back. Texts are kept here as UTF-8 with "\n" line breaks.
constexpr std::size_t DemoFileSize = 1197;
constexpr std::size_t DemoTitleSize = 32;
constexpr std::size_t DemoCreditsSize = 128;
constexpr std::size_t DemoCommentSize = 512;

using DemoFileBytes = std::array<uint8_t, DemoFileSize>;

struct DemoFile
{
    std::string title;
    std::string credits;
    std::string comment;
    bool alternativeStart = false;
    DemoRecord record;
};

// Why a file is not a recorded game this program can replay.
enum class DemoFault
{
    None,
    WrongSize,   // not exactly 1197 bytes
    MoveCount,   // fewer than 0 or more than 60 moves
    FirstSide,   // the first side is neither Black (0) nor White (1)
    OffBoard,    // a move outside A1..H8
    IllegalMove, // a move its side may not play at that point
};

struct DemoCheck
{
    DemoFault fault = DemoFault::None;
    // The faulty move, counted from 1 (OffBoard, IllegalMove).
    int moveNumber = 0;
    // The position after the last move, when the record is sound.
    GameBoard finalBoard;
    bool ok() const { return fault == DemoFault::None; }
};

// Each text goes in as UTF-8, cut between characters to fit its field; a
// field may be filled without a NUL. Line breaks are written as CR LF.
DemoFileBytes EncodeDemoFile(const DemoFile& demo);

// Replays the record from the start it names: the count, the first side and
// every move in turn, passing where the rules say so.
DemoCheck CheckDemoRecord(const DemoRecord& record, bool alternativeStart);

struct DemoReadResult
{
    DemoCheck check;
    // Set only when the check passed.
    std::optional<DemoFile> demo;
};

// Decodes and checks the whole file; nothing is returned for a file that does
// not pass. Texts that are not UTF-8 are read as Windows-1252, the 8-bit text
// of the files the Windows version wrote.
DemoReadResult ReadDemoFile(std::span<const uint8_t> bytes);

// How many bytes the text takes in a field (line breaks count two).
std::size_t DemoTextSize(std::string_view text);
// The longest leading part of `text` whose DemoTextSize is at most `fieldSize`.
std::string FitDemoText(std::string_view text, std::size_t fieldSize);

// Why a file is refused, in the player's language: the same numbered text in
// the window and on the terminal.
std::string DemoFaultText(const DemoCheck& check);
