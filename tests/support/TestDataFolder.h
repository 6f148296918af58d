#pragma once

#include "support/TempHome.h"

#include <filesystem>
#include <optional>
#include <string>

// A data folder of the test's own below a TempHome; DISCORA_DATA points at it
// while the fixture lives.
class TestDataFolder
{
public:
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    // Writes a file below the folder, making the folders on its way.
    void AddFile(const std::string& relative, const std::string& content);
    std::filesystem::path Folder() const { return home.Root() / "gamedata"; }
    const TempHome& Home() const { return home; }

private:
    TempHome home;
    std::optional<std::string> previous;
};
