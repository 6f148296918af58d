// The status bar's parts and its colour icon.
#include "ui/Artwork.h"
#include "ui/GameStatusBar.h"

#include <gtest/gtest.h>

namespace {

TEST(GameStatusBar, FourPartsAtTheirWidthsFromTheRightEdge)
{
    CGameStatusBar bar;
    bar.show();
    for (int width : {421, 640}) {
        bar.resize(width, 22);
        EXPECT_EQ(bar.PartRect(0).left(), 0);
        EXPECT_EQ(bar.PartRect(0).width(), width - 250) << width;
        EXPECT_EQ(bar.PartRect(1).left(), width - 250);
        EXPECT_EQ(bar.PartRect(1).width(), 160);
        EXPECT_EQ(bar.PartRect(2).width(), 70);
        EXPECT_EQ(bar.PartRect(3).left(), width - 20);
        EXPECT_EQ(bar.PartRect(3).width(), 20);
    }
}

TEST(GameStatusBar, TextsAndTipsPerPart)
{
    CGameStatusBar bar;
    bar.resize(421, 22);
    bar.SetText(0, "Playing reversi");
    bar.SetText(2, "Level: 3");
    bar.SetText(9, "ignored");
    bar.SetTipText(3, "Indicates what color you are playing.");
    EXPECT_EQ(bar.Text(0), "Playing reversi");
    EXPECT_EQ(bar.Text(1), "");
    EXPECT_EQ(bar.Text(2), "Level: 3");
    EXPECT_EQ(bar.TipText(3), "Indicates what color you are playing.");
    // Texts are shown as they are, '&' included.
    bar.SetText(1, "A&B");
    EXPECT_EQ(bar.Text(1), "A&B");
}

TEST(GameStatusBar, ColourIconShowsTheLocalColourOrTheSpectator)
{
    CGameStatusBar bar;
    bool spectator = false;
    bar.SetSpectatorCheck([&] { return spectator; });
    bar.SetColourIcon(0);
    EXPECT_EQ(bar.ShownIconId(), IconBlack);
    bar.SetColourIcon(1);
    EXPECT_EQ(bar.ShownIconId(), IconWhite);
    bar.SetColourIcon(5);
    EXPECT_EQ(bar.ShownIconId(), IconWhite);
    spectator = true;
    for (int colour : {0, 1}) {
        bar.SetColourIcon(colour);
        EXPECT_EQ(bar.ShownIconId(), IconSpectator) << colour;
        EXPECT_EQ(bar.Colour(), colour);
    }
}

TEST(Artwork, EveryPictureIsThere)
{
    for (int id : {IconBlack, IconWhite, IconSpectator})
        EXPECT_FALSE(ColourIcon(id).pixmap(16, 16).isNull()) << id;
    EXPECT_FALSE(ProgramIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(BackgroundPattern().size(), QSize(8, 8));
    EXPECT_EQ(ProductLogo().size(), QSize(64, 64));
    EXPECT_FALSE(BoardPointer().pixmap().isNull());
    for (const QPixmap& frame : TurnAnimationFrames())
        EXPECT_FALSE(frame.isNull());
}

} // namespace
