#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Where the program's files live. The data folder holds what lay beside the
// original program (GFX/, SFX/, language files, help/): $DISCORA_DATA when
// set, else data/ beside the executable, else the installed share folder.
std::filesystem::path DataFolder();

// A path below the data folder; the game's own "GFX\Default.bmp" style
// separators are accepted.
std::filesystem::path DataPath(std::string_view relative);

// $XDG_CONFIG_HOME/discora (~/.config/discora by default).
std::filesystem::path ConfigFolder();

// $XDG_DATA_HOME/discora (~/.local/share/discora by default): the user's own
// boards and recorded games.
std::filesystem::path UserDataFolder();

// The user's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path TempFolder();

// The entry of `folder` whose name equals `name` without regard to case.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name);
