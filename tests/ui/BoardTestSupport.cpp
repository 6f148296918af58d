#include "BoardTestSupport.h"

#include "ui/BoardView.h"

#include <cstdlib>
#include <fstream>

TestDataFolder::TestDataFolder()
{
    if (const char* old = std::getenv("DISCORA_DATA"))
        previous = old;
    std::filesystem::create_directories(Folder() / "GFX");
    setenv("DISCORA_DATA", Folder().c_str(), 1);
}

TestDataFolder::~TestDataFolder()
{
    if (previous)
        setenv("DISCORA_DATA", previous->c_str(), 1);
    else
        unsetenv("DISCORA_DATA");
}

void TestDataFolder::AddTile(const std::string& name, int width, QColor fill, QColor corner)
{
    QImage tile(width, width, QImage::Format_RGB32);
    tile.fill(fill);
    tile.setPixel(0, 0, corner.rgb());
    tile.save(QString::fromStdString((Folder() / "GFX" / name).string()), "BMP");
}

void TestDataFolder::AddFile(const std::string& relative, const std::string& content)
{
    std::filesystem::create_directories((Folder() / relative).parent_path());
    std::ofstream(Folder() / relative, std::ios::binary) << content;
}

QColor ShownPixel(const CBoardView& view, int x, int y)
{
    const QImage& image = view.BoardImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

bool Near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Describe(QColor c)
{
    return "RGB(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
           std::to_string(c.blue()) + ")";
}
