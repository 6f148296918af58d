// The board tiles in data/GFX/ and the pictures in ui/resources/ are exactly
// what the generator draws, so the committed pictures can always be remade
// from the code.
#include "support/TempHome.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
}

// Antialiased edges may come out one step apart on another processor (the
// raster engine picks its SIMD path at run time), so drawn pictures compare
// by pixels within that step; everything else compares byte for byte.
bool SamePicture(const fs::path& made, const fs::path& committed)
{
    const QImage a =
        QImage(QString::fromStdString(made.string())).convertToFormat(QImage::Format_ARGB32);
    const QImage b =
        QImage(QString::fromStdString(committed.string())).convertToFormat(QImage::Format_ARGB32);
    if (a.isNull() || a.size() != b.size())
        return false;
    constexpr int step = 2;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > step || std::abs(qGreen(p) - qGreen(q)) > step ||
                std::abs(qBlue(p) - qBlue(q)) > step || std::abs(qAlpha(p) - qAlpha(q)) > step)
                return false;
        }
    return true;
}

TEST(MakeArtwork, RemakesTheCommittedPictures)
{
    TempHome home;
    const fs::path out = home.Root() / "made";
    const std::string command =
        std::string("\"") + MAKE_ARTWORK_PATH + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path source(std::getenv("DISCORA_SOURCE_DIR"));
    // The resource list names every compiled-in picture, so a picture the
    // generator stopped drawing shows up as a changed list.
    for (const char* required :
         {"data/GFX/Default.bmp", "ui/resources/widgets.qrc", "ui/resources/logo.png"})
        EXPECT_TRUE(fs::is_regular_file(out / required)) << required;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), out);
        SCOPED_TRACE(relative.string());
        const std::vector<char> made = ReadAll(entry.path());
        EXPECT_FALSE(made.empty());
        if (relative.extension() == ".png")
            EXPECT_TRUE(SamePicture(entry.path(), source / relative));
        else
            EXPECT_TRUE(made == ReadAll(source / relative));
    }
}

} // namespace
