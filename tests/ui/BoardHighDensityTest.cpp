// On a display with two device pixels to a pixel the board is drawn at the
// display's density, not scaled up.
#include "BoardTestSupport.h"
#include "support/MessageBoxRecorder.h"
#include "ui/BoardView.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

const QColor Felt(30, 110, 60);
constexpr int S = 40;

TEST(BoardHighDensity, DiscRingsAreDrawnInDevicePixels)
{
    TestDataFolder data;
    AddTile(data, "Default.bmp", S, Felt, QColor(20, 70, 40));
    // A grid line down the tile's left edge.
    QImage tile(S, S, QImage::Format_RGB32);
    tile.fill(Felt);
    for (int y = 0; y < S; ++y)
        tile.setPixel(0, y, QColor(20, 70, 40).rgb());
    ASSERT_TRUE(
        tile.save(QString::fromStdString((data.Folder() / "GFX" / "Default.bmp").string())));
    MessageBoxRecorder messages;
    CBoardView view;
    view.resize(8 * S, 8 * S);
    view.show();
    ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), 2.0);
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.DrawDisc(2, 3, WhiteDisc);

    const QImage& image = view.BoardImage();
    EXPECT_EQ(image.size(), QSize(16 * S, 16 * S));
    const SquareRect r = view.SquareAt(2, 3);
    const int row = 2 * (r.top + S / 2);
    auto device = [&](int x) { return image.pixelColor(x, row); };
    // Ring 0 (one pixel) is two device pixels of 200; ring 1 starts right after.
    EXPECT_EQ(device(2 * r.left + 2), Felt);
    EXPECT_EQ(device(2 * r.left + 7), Felt);
    EXPECT_TRUE(Near(device(2 * r.left + 8), QColor(200, 200, 200)))
        << Describe(device(2 * r.left + 8));
    EXPECT_TRUE(Near(device(2 * r.left + 9), QColor(200, 200, 200)));
    EXPECT_TRUE(Near(device(2 * r.left + 10), QColor(210, 210, 210)));
    EXPECT_TRUE(Near(device(2 * r.left + 11), QColor(210, 210, 210)));
    EXPECT_TRUE(Near(device(2 * r.left + 17), QColor(240, 240, 240)));
    EXPECT_EQ(device(2 * r.left + 2 * S / 2), QColor(Qt::white));

    // The tile's grid line is two device pixels wide and sharp.
    EXPECT_EQ(image.pixelColor(2 * r.left, row), QColor(20, 70, 40));
    EXPECT_EQ(image.pixelColor(2 * r.left + 1, row), QColor(20, 70, 40));

    // The window gets the dense picture too.
    const QImage shown = view.grab().toImage();
    EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), QSize(16 * S, 16 * S));
}

TEST(BoardHighDensity, HintMarkIsDrawnInDevicePixels)
{
    TestDataFolder data;
    AddTile(data, "Default.bmp", S, Felt, QColor(20, 70, 40));
    MessageBoxRecorder messages;
    CBoardView view;
    view.resize(8 * S, 8 * S);
    view.show();
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.ShowHint(2, 3);

    const QImage& image = view.BoardImage();
    const SquareRect r = view.SquareAt(2, 3);
    const int row = 2 * (r.top + S / 2);
    EXPECT_EQ(image.pixelColor(2 * (r.left + S / 2), row), QColor(255, 200, 0));
    EXPECT_EQ(image.pixelColor(2 * r.left + 2, row), Felt) << "the mark stays inside its square";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
