// Digit counters and clocks, the turn indicators and the name labels.
#include "ui/Artwork.h"
#include "ui/DigitCells.h"
#include "ui/DigitClock.h"
#include "ui/DigitCounter.h"
#include "ui/PlayerNames.h"
#include "ui/TurnAnimation.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DigitCells, CountersAlignRightAndClocksLeft)
{
    struct Case
    {
        const char* text;
        int cells;
        bool rightAligned;
        bool withColon;
        const char* shown;
    };
    // The rows fix DigitCellCharacters: counters pad on the left and keep only the first cells
    // characters ("123" in 2 cells gives "12"), while clocks pad on the right ("5:07" gives "5:07
    // "). Every non-digit becomes a blank unless withColon keeps a colon, so "--:--" gives "  :
    // ", "1:" in a counter gives "1 ", "x9" gives " 9" and "" gives all blanks.
    const Case cases[] = {
        {"7", 2, true, false, " 7"},        {"64", 2, true, false, "64"},
        {"123", 2, true, false, "12"},      {"0", 2, true, false, " 0"},
        {"", 2, true, false, "  "},         {"12:34", 5, false, true, "12:34"},
        {"5:07", 5, false, true, "5:07 "},  {"--:--", 5, false, true, "  :  "},
        {"00:00", 5, false, true, "00:00"}, {"123:45", 5, false, true, "123:4"},
        {"1:", 2, true, false, "1 "},       {"x9", 2, true, false, " 9"},
    };
    // The streamed text names the row that failed.
    for (const Case& c : cases)
        EXPECT_EQ(DigitCellCharacters(c.text, c.cells, c.rightAligned, c.withColon), c.shown)
            << '"' << c.text << '"';
}

// The picture a display should show: each cell's digit stretched to its cell.
QImage Expected(const std::string& cells, QSize size)
{
    // The format and transparent fill match Shown, so the two images can be compared pixel for
    // pixel.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Integer division sets the cell width, so a width that is not a multiple of the cell count
    // leaves a transparent strip on the right.
    const int width = size.width() / static_cast<int>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        painter.drawPixmap(QRect(static_cast<int>(i) * width, 0, width, size.height()),
                           DigitPixmap(cells[i]));
    return image;
}

QImage Shown(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, so no window background is painted and the transparent fill
    // stays wherever the widget draws nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(DigitCounter, DrawsTheValueFromTheDigitPictures)
{
    CDigitCounter counter;
    // Each cell is exactly one picture in size, so every picture is drawn unscaled.
    counter.resize(2 * DigitWidth, DigitHeight);
    EXPECT_EQ(counter.Text(), "0");
    counter.SetValue(7);
    EXPECT_EQ(Shown(counter), Expected(" 7", counter.size()));
    counter.SetValue(64);
    EXPECT_EQ(Shown(counter), Expected("64", counter.size()));
    // Text keeps all three digits and Value keeps 123, but only the first two cells are drawn.
    counter.SetValue(123);
    EXPECT_EQ(counter.Text(), "123");
    EXPECT_EQ(Shown(counter), Expected("12", counter.size()));
    EXPECT_EQ(counter.Value(), 123u);
}

TEST(DigitCounter, StretchedCellsKeepTheAlignment)
{
    CDigitCounter counter;
    // 36 by 28 gives two 18-pixel-wide cells, which is the slice the lambda below copies.
    counter.resize(36, 28); // the window's counters are larger than the pictures
    auto cell = [&](unsigned value, int index) {
        counter.SetValue(value);
        return Shown(counter).copy(index * 18, 0, 18, 28);
    };
    // The right cell of 7 and of 17 draws the same, so a single digit sits in the right cell.
    EXPECT_EQ(cell(7, 1), cell(17, 1));
    EXPECT_EQ(cell(7, 0), cell(0, 0)) << "a blank cell before a single digit";
    // The left cell of 17 holds the 1, so it must differ from a blank cell.
    EXPECT_NE(cell(7, 0), cell(17, 0));
    EXPECT_NE(cell(7, 1), cell(8, 1));
}

TEST(DigitCounter, ATextThatIsNotANumberReadsAsZero)
{
    CDigitCounter counter;
    // Letters, an empty text, a minus sign and an eleven-digit number all read as 0.
    for (const char* text : {"abc", "", "-4", "99999999999"}) {
        counter.SetText(text);
        EXPECT_EQ(counter.Value(), 0u) << text;
    }
    counter.SetText("42");
    EXPECT_EQ(counter.Value(), 42u);
}

TEST(DigitClock, DrawsTheTimeLeftAligned)
{
    CDigitClock clock;
    clock.resize(5 * DigitWidth, DigitHeight);
    EXPECT_EQ(clock.Text(), "00:00");
    EXPECT_EQ(Shown(clock), Expected("00:00", clock.size()));
    clock.SetText("5:07");
    // The time sits in the first four cells and the fifth is blank.
    EXPECT_EQ(Shown(clock), Expected("5:07 ", clock.size()));
    clock.SetText("--:--");
    EXPECT_EQ(Shown(clock), Expected("  :  ", clock.size()));
}

TEST(DigitPictures, AreThirteenByTwentyThree)
{
    // The colon and the blank have the same size as the digits; the large pictures are four times
    // wider and four times taller.
    for (char c : std::string("0123456789: ")) {
        const QPixmap picture = DigitPixmap(c);
        EXPECT_EQ(picture.size(), QSize(DigitWidth, DigitHeight)) << c;
        EXPECT_EQ(LargeDigitPixmap(c).size(), QSize(4 * DigitWidth, 4 * DigitHeight)) << c;
    }
    // A digit and a blank draw differently, so the size checks are not passing on one shared empty
    // picture.
    EXPECT_NE(DigitPixmap('8').toImage(), DigitPixmap(' ').toImage());
}

TEST(TurnIndicator, PlaysTheSideToMoveAndStopsTheOther)
{
    CTurnAnimation white;
    CTurnAnimation black;
    // At least two frames are needed, or the frame waits below could not tell playing from
    // stopped.
    ASSERT_GT(black.FrameCount(), 1);
    // With side 0, black plays and white stops.
    ShowTurnIndicator(0, white, black);
    EXPECT_TRUE(black.IsPlaying());
    EXPECT_FALSE(white.IsPlaying());
    // qWaitFor runs the event loop, so the animation timer can advance frames within the 5-second
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return black.CurrentFrame() == 2; }, 5000));
    // Frames run first to last and start over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return black.CurrentFrame() == 0; }, 5000));

    ShowTurnIndicator(1, white, black);
    EXPECT_TRUE(white.IsPlaying());
    EXPECT_FALSE(black.IsPlaying());
    const int stoppedAt = black.CurrentFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return white.CurrentFrame() == 3; }, 5000));
    // White has advanced since the switch, but black still shows the frame it was stopped on.
    EXPECT_EQ(black.CurrentFrame(), stoppedAt) << "a stopped animation keeps its frame";

    white.Stop();
    EXPECT_FALSE(white.IsPlaying());
}

TEST(TurnIndicator, FramesAreDrawnOnBlack)
{
    CTurnAnimation animation;
    animation.resize(40, 30);
    const QImage image = Shown(animation);
    // Two opposite corners are checked, so the black covers the whole widget.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(39, 29), QColor(Qt::black));
}

TEST(PlayerNames, FollowTheModeAndTheLocalColour)
{
    struct Case
    {
        PlayerNameSources sources;
        PlayerNameLabels labels;
    };
    // Computer against computer gives "Computer" on both sides, even with multiplayer on and a
    // nickname set.
    PlayerNameSources demo;
    demo.computerVsComputer = true;
    demo.multiplayerActive = true;
    demo.nickname = "Nick";
    // Colour 1 puts the profile name on the left and colour 0 puts the nickname on the right, and
    // a nickname wins over the profile name.
    PlayerNameSources whiteNoNick;
    whiteNoNick.yourColour = 1;
    whiteNoNick.profileName = "Player1";
    PlayerNameSources blackWithNick;
    blackWithNick.yourColour = 0;
    blackWithNick.profileName = "Player1";
    blackWithNick.nickname = "Ace";
    // In a network game the nickname is ignored: the local name takes the player's side and the
    // opponent's name the other.
    PlayerNameSources netBlack;
    netBlack.multiplayerActive = true;
    netBlack.yourColour = 0;
    netBlack.localPlayerName = "Host";
    netBlack.opponentName = "Guest";
    netBlack.nickname = "ignored";
    PlayerNameSources netWhite = netBlack;
    netWhite.yourColour = 1;
    const Case cases[] = {
        {demo, {"Computer", "Computer"}},     {whiteNoNick, {"Player1", "Computer"}},
        {blackWithNick, {"Computer", "Ace"}}, {netBlack, {"Guest", "Host"}},
        {netWhite, {"Host", "Guest"}},
    };
    // Indexing by number lets each failure report its case.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PlayerNameLabels labels = PlayerNames(cases[i].sources);
        EXPECT_EQ(labels.left, cases[i].labels.left) << "case " << i;
        EXPECT_EQ(labels.right, cases[i].labels.right) << "case " << i;
    }
}

} // namespace
