/*
 * Helpers shared by the board view tests: they write one-colour BMP tiles into the test data
 * folder, read the view's board image back in view coordinates, and compare or print colours
 * channel by channel.
 */
#include "BoardTestSupport.h"

#include "ui/BoardView.h"

#include <cstdlib>
#include <filesystem>

void AddTile(const TestDataFolder& data, const std::string& name, int width, QColor fill,
             QColor corner)
{
    std::filesystem::create_directories(data.Folder() / "GFX");
    QImage tile(width, width, QImage::Format_RGB32);
    tile.fill(fill);
    tile.setPixel(0, 0, corner.rgb());
    tile.save(QString::fromStdString((data.Folder() / "GFX" / name).string()), "BMP");
}

QColor ShownPixel(const CBoardView& view, int x, int y)
{
    const QImage& image = view.BoardImage();
    // The image may be denser than the view: at a ratio of 2.0, view pixel (10, 5) reads image
    // pixel (20, 10).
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
