#include "ui/BoardTile.h"

#include "settings/Paths.h"

#include <QImageReader>

#include <filesystem>
#include <optional>

namespace {

// A wider tile would make a board no screen holds; such a file is not a tile.
constexpr int MaxTileWidth = 256;
constexpr int MaxTileHeight = 1024;

// The stored name comes from the settings store: it must not lead elsewhere.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

QImage ReadBoardTile(const std::string& fileName)
{
    if (!IsPlainFileName(fileName))
        return {};
    for (const std::filesystem::path& folder : {DataPath("GFX"), UserDataFolder() / "GFX"}) {
        const std::optional<std::filesystem::path> path = FindFileNoCase(folder, fileName);
        if (!path)
            continue;
        QImageReader reader(QString::fromStdString(path->string()));
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > MaxTileWidth || size.height() > MaxTileHeight)
            continue;
        QImage image = reader.read();
        if (!image.isNull() && image.width() >= 1)
            return image;
    }
    return {};
}
