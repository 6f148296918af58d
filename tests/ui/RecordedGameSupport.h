#pragma once

#include "record/DemoFile.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CReversiDlg;
class WindowFixture;

// 60 moves with passes on the way; Black 38, White 26.
constexpr const char* GameWithPasses =
    "f5f4f3f6d3f2g4c6e6h4h3h5g7d6e3c5c3b3c4g6g1d2c2h2a2b5h7h6g2f8b7"
    "b4a5g3e2a3h1b6a6b8b2e7g8c1a1d7e8f7e1h8b1d1a7f1g5d8a4c8c7a8";

// A recorded game of `moves` ("f5f4..."), Black first.
DemoFile DemoOf(std::string_view moves, const std::string& title = "Passes");

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Answers the next file dialog with `path`, as a player picking that file;
// `startedAt` gets the folder and filter it opened with.
void WhenFileDialogOpens(const std::filesystem::path& path, QString* startedAt = nullptr);

struct SaveAnswer
{
    QString title;
    QString comment;
    QString credits;
    std::filesystem::path path;
};

// Fills "Save recorded game" as soon as it opens and presses OK.
void WhenSaveDialogOpens(const SaveAnswer& answer);

// Plays the computer's moves as soon as they are ready, without waiting for
// the 200 ms hand-over.
bool PlayComputerUntilOver(WindowFixture& fixture);

// Replays the loaded record's moves one after the other, up to `steps`.
void ReplayToTheEnd(CReversiDlg& window, int steps = 64);
