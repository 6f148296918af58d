// Draws the game's pictures into a source tree:
//   make-artwork <repository>
// writes data/GFX/*.bmp and ui/resources/ (the pictures and widgets.qrc).
#include "Pictures.h"
#include "Tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Creates the target folder first, because QImage::save does not create directories. The image
// format follows the file suffix. On failure it prints the path and returns false.
bool Save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path))
        return true;
    std::fprintf(stderr, "make-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

// Lists every picture path, relative to the resources folder, under the /discora prefix. These
// must be the same relative paths the pictures were saved under. Returns false only when the file
// cannot be opened.
bool WriteResourceList(const QString& folder, const std::vector<ProgramPicture>& pictures)
{
    QFile file(folder + "/widgets.qrc");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "<!-- Written by tools/make-artwork. -->\n<RCC>\n  <qresource prefix=\"/discora\">\n";
    for (const ProgramPicture& picture : pictures)
        out << "    <file>" << picture.path << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-artwork <repository>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // Save comes before "&& ok" so every file is still attempted after a failure; ok only records
    // that one failed.
    for (const BoardTile& tile : MakeBoardTiles())
        ok = Save(tile.image, root + "/data/GFX/" + tile.fileName) && ok;
    const QString resources = root + "/ui/resources";
    const std::vector<ProgramPicture> pictures = MakeProgramPictures();
    for (const ProgramPicture& picture : pictures)
        ok = Save(picture.image, resources + "/" + picture.path) && ok;
    ok = WriteResourceList(resources, pictures) && ok;
    // Exit code 2 means wrong usage; 1 means at least one write failed.
    return ok ? 0 : 1;
}
