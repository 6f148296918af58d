#pragma once

#include "support/TempHome.h"

#include <QColor>
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

class CBoardView;

// A data folder of the test's own with board tiles in GFX/; DISCORA_DATA
// points at it while the fixture lives.
class TestDataFolder
{
public:
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    // A tile of one colour except its top-left pixel.
    void AddTile(const std::string& name, int width, QColor fill, QColor corner);
    void AddFile(const std::string& relative, const std::string& content);
    std::filesystem::path Folder() const { return home.Root() / "gamedata"; }
    const TempHome& Home() const { return home; }

private:
    TempHome home;
    std::optional<std::string> previous;
};

// The colour the view shows at a pixel of its own coordinates.
QColor ShownPixel(const CBoardView& view, int x, int y);

// Channel by channel within `tolerance`; edges of drawn ellipses are smoothed.
bool Near(QColor a, QColor b, int tolerance = 6);
std::string Describe(QColor c);
