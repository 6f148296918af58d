// The status bar's parts and its colour icon.
#include "Game/Game.h"
#include "strings/LanguageModule.h"
#include "strings/LocalStrings.h"
#include "ui/Artwork.h"
#include "ui/GameStatusBar.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Fetches the string with this id from the given language module as a QString.
QString Text(int id, const CLanguageModule& language)
{
    return QString::fromStdString(LoadLocalString(id, language));
}

// Every text the window puts in the bar's parts: the state of play, the turn
// and result texts with either side's name, and the skill levels.
std::vector<std::pair<int, QString>> BarTexts(const CLanguageModule& language)
{
    // Each pair holds a part index and a text: part 0 gets the state-of-play texts, part 1 the
    // turn and result texts, part 2 the skill levels.
    std::vector<std::pair<int, QString>> texts;
    for (int id : {129, 130, 131})
        texts.emplace_back(0, Text(id, language));
    CGame game;
    for (GameStatus status : {Playing, Draw, BlackWins, WhiteWins, WhitePassed, BlackPassed}) {
        game.status = status;
        std::string text;
        game.GetStatusText(text);
        const QString shown = QString::fromStdString(text);
        // The Playing text carries a %s for the side, so both side names are tried; a pass is
        // shown with a separate string put ahead of the status text.
        if (status == Playing) {
            for (int side : {132, 133})
                texts.emplace_back(1, QString(shown).replace("%s", Text(side, language)));
        } else if (status == WhitePassed || status == BlackPassed) {
            texts.emplace_back(1, Text(status == WhitePassed ? 290 : 291, language) + shown);
        } else {
            texts.emplace_back(1, shown);
        }
    }
    // Levels 1 to 9 fill %d in one template, and one more part 2 text follows them.
    for (int level = 1; level <= 9; ++level)
        texts.emplace_back(2, Text(136, language).replace("%d", QString::number(level)));
    texts.emplace_back(2, Text(137, language));
    return texts;
}

// How far right the text reaches when drawn in `font` from x = 0, uncut.
int InkWidth(const QString& text, const QFont& font)
{
    // The image is 1000 px wide, so ink past that is cut off and measured as at most 1000.
    QImage image(1000, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is scoped so it has finished drawing before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, 40), text);
    }
    // Scanning columns from the right, the first one holding any non-white pixel gives the width:
    // ink ending at column 57 returns 58, and a blank image returns 0.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return x + 1;
    return 0;
}

TEST(GameStatusBar, EveryTextFitsItsPartInEnglishAndGerman)
{
    CGameStatusBar bar;
    bar.resize(421, 22);
    bar.show();
    for (uint16_t languageId : {uint16_t{0x0409}, uint16_t{0x0407}}) {
        const CLanguageModule language(languageId);
        // Only 0x0407 must load a module; 0x0409 runs without one.
        ASSERT_EQ(language.IsLoaded(), languageId == 0x0407);
        for (const auto& [part, text] : BarTexts(language)) {
            bar.SetText(part, text);
            const QFont font = bar.PartFont(part);
            // The text is set first so PartFont returns the font the bar chose for it, which may
            // be narrowed to fit TextRoom.
            EXPECT_LE(InkWidth(text, font), bar.TextRoom(part))
                << std::hex << languageId << std::dec << " part " << part << " \""
                << text.toStdString() << "\"";
            // Narrowed or not, still a size people read.
            EXPECT_GE(QFontInfo(font).pixelSize(), 9) << text.toStdString();
        }
    }
}

// Parts 1 to 3 keep fixed widths of 160, 70 and 20 counted back from the right edge, and part 0
// takes the rest: at width 421 it is 171 wide and part 1 starts at 171.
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
    // An index past the parts is ignored, and a part never set reads back as an empty string.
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
    // Colour 0 shows the black icon, while 1 and also 5 show the white one; while the spectator
    // check returns true the spectator icon wins, yet Colour still reports the colour last passed.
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
    // The background tile must be 8 by 8 and the logo 64 by 64, and every turn animation frame
    // must have loaded.
    EXPECT_EQ(BackgroundPattern().size(), QSize(8, 8));
    EXPECT_EQ(ProductLogo().size(), QSize(64, 64));
    EXPECT_FALSE(BoardPointer().pixmap().isNull());
    for (const QPixmap& frame : TurnAnimationFrames())
        EXPECT_FALSE(frame.isNull());
}

} // namespace
