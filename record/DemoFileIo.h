#pragma once

#include "record/DemoFile.h"

#include <filesystem>
#include <optional>

// Demo files on disk, for the window and discora-demo alike.

// Reads at most one byte more than a demo file holds (enough to tell that a
// larger file is not one) and checks it whole. Nothing when the file cannot
// be opened or read (a folder, no access, gone).
std::optional<DemoReadResult> ReadDemoFileAt(const std::filesystem::path& path);

// Writes the file beside its destination under another name and renames it
// into place, so a failed save never leaves half a file where a good one
// was. An existing file of that name is replaced. False on any failure, with
// nothing left behind.
bool WriteDemoFileAt(const std::filesystem::path& path, const DemoFile& demo);

// $XDG_DATA_HOME/discora/Demos/Demo.dcd; the folder is made when missing.
std::filesystem::path DefaultDemoPath();
