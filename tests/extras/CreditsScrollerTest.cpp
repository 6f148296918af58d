/*
 * Drives the credits scroller by calling Tick directly instead of waiting for its timer, on a 120
 * by 90 widget. Its picture loader gives a 30 by 40 green image for "logo" and a null image for
 * any other name. Screens are grabbed after a known number of ticks and compared row by row or
 * pixel by pixel. That relies on each tick moving everything up one row and each line staying
 * current for as many ticks as it is high. Font heights, markers and colours are set before
 * SetText, and the speed before Start, in the tests that change them.
 */
#include "extras/CreditsScroller.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using Style = CCreditsScroller::LineStyle;

// A scroller of a known size whose only picture, "logo", is 40 pixels high.
class CreditsScrollerTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 90;

    CreditsScrollerTest()
    {
        scroller.resize(kWidth, kHeight);
        // Any name but "logo" gets a null QImage, which the scroller treats as a picture of height
        // zero.
        scroller.SetPictureLoader([](const QString& name) {
            if (name != QLatin1String("logo"))
                return QImage();
            QImage picture(30, 40, QImage::Format_RGB32);
            picture.fill(QColor(0, 255, 0));
            return picture;
        });
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            scroller.Tick();
    }

    // Converting to RGB32 lets whole scan lines be compared with memcmp and single pixels against
    // qRgb values, whatever format the grab came in.
    QImage Screen() { return scroller.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Whether any pixel of rows [first, last] differs from black.
    static bool RowsHaveInk(const QImage& image, int first, int last)
    {
        // The 0xFFFFFF mask drops the alpha byte of each QRgb, so only a non-black colour counts
        // as ink.
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                    return true;
        return false;
    }

    CCreditsScroller scroller;
};

TEST_F(CreditsScrollerTest, LastCharacterChoosesStyleAndHeight)
{
    scroller.SetText(QStringLiteral("Title\t|Section\n|Name\r|plain text||logo^|missing^"),
                     QLatin1Char('|'));
    struct Case
    {
        Style style;
        int height;
    };
    // Heights 21, 19, 17 and 15 go with the four text styles. The empty piece between the two
    // separators is a normal 15-pixel line, and a picture's height is its image's: 40 for "logo"
    // and 0 for the missing one.
    const Case expected[] = {{Style::Heading1, 21}, {Style::Heading2, 19}, {Style::Heading3, 17},
                             {Style::Normal, 15},   {Style::Normal, 15},   {Style::Picture, 40},
                             {Style::Picture, 0}};
    ASSERT_EQ(scroller.LineCount(), 7);
    for (int line = 0; line < 7; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(scroller.StyleOf(line), expected[line].style);
        EXPECT_EQ(scroller.LineHeight(line), expected[line].height);
    }
}

TEST_F(CreditsScrollerTest, ChangedSettingsApplyToLaterLines)
{
    // Judging by the expectations below, index 3 is the normal text height and index 0 is the
    // first heading's marker. So the normal line becomes 30 high, while a line ending in '#' is a
    // first-style heading that keeps its 21 rows.
    scroller.SetFontHeight(3, 30);
    scroller.SetStyleMarker(0, QLatin1Char('#'));
    scroller.SetText(QStringLiteral("big#|\ttab is text now"), QLatin1Char('|'));
    EXPECT_EQ(scroller.StyleOf(0), Style::Heading1);
    EXPECT_EQ(scroller.LineHeight(0), 21);
    EXPECT_EQ(scroller.StyleOf(1), Style::Normal);
    EXPECT_EQ(scroller.LineHeight(1), 30);
}

TEST_F(CreditsScrollerTest, TextWithoutSeparatorIsOneLine)
{
    // Only a trailing marker picks a style, so a tab in the middle leaves the string as one normal
    // line.
    scroller.SetText(QStringLiteral("Just one line, even with\ttabs inside"), QLatin1Char('|'));
    EXPECT_EQ(scroller.LineCount(), 1);
}

TEST_F(CreditsScrollerTest, EachLineTakesItsHeightInTicks)
{
    scroller.SetText(QStringLiteral("Title\t|text|logo^"), QLatin1Char('|'));
    const int heights[] = {21, 15, 40};
    for (int line = 0; line < 3; ++line) {
        for (int row = 0; row < heights[line]; ++row) {
            scroller.Tick();
            ASSERT_EQ(scroller.CurrentLine(), line) << "row " << row;
        }
    }
    scroller.Tick();
    EXPECT_EQ(scroller.CurrentLine(), 0);
}

TEST_F(CreditsScrollerTest, MovesUpOnePixelPerTick)
{
    scroller.SetText(QStringLiteral("WWWW\t|MMMM|logo^"), QLatin1Char('|'));
    // After 50 ticks the heading and the text have scrolled past and 14 rows of the picture are
    // in. One more tick must shift the whole screen up by exactly one row, so that each new row y
    // equals the old row y + 1.
    Ticks(50);
    const QImage before = Screen();
    scroller.Tick();
    const QImage after = Screen();
    for (int y = 0; y + 1 < kHeight; ++y)
        ASSERT_EQ(std::memcmp(after.constScanLine(y), before.constScanLine(y + 1),
                              static_cast<size_t>(after.bytesPerLine())),
                  0)
            << "row " << y;
}

TEST_F(CreditsScrollerTest, EmptyPiecesAreFifteenPixelGaps)
{
    scroller.SetText(QStringLiteral("WWWW|||MMMM"), QLatin1Char('|'));
    ASSERT_EQ(scroller.LineCount(), 4);
    EXPECT_EQ(scroller.LineHeight(1), 15);
    EXPECT_EQ(scroller.LineHeight(2), 15);

    Ticks(15 + 30); // the text line, then the two empty ones
    const QImage screen = Screen();
    // With 90 rows, the text's 15 rows sit at rows 45 to 59, and the two blank lines fill rows 60
    // to 89.
    EXPECT_TRUE(RowsHaveInk(screen, kHeight - 45, kHeight - 31));
    EXPECT_FALSE(RowsHaveInk(screen, kHeight - 30, kHeight - 1));
}

TEST_F(CreditsScrollerTest, PictureScrollsInCentred)
{
    scroller.SetText(QStringLiteral("logo^|"), QLatin1Char('|'));
    Ticks(40);
    const QImage screen = Screen();
    const QRgb green = qRgb(0, 255, 0);
    // After 40 ticks the picture fills rows 50 to 89, and (120 - 30) / 2 = 45 puts it in columns
    // 45 to 74. The pixels just outside each edge must not be green.
    const int left = (kWidth - 30) / 2;
    EXPECT_EQ(screen.pixel(left, kHeight - 1), green);
    EXPECT_EQ(screen.pixel(left + 29, kHeight - 40), green);
    EXPECT_NE(screen.pixel(left - 1, kHeight - 1), green);
    EXPECT_NE(screen.pixel(left + 30, kHeight - 1), green);
    EXPECT_NE(screen.pixel(left, kHeight - 41), green);
}

TEST_F(CreditsScrollerTest, MissingPictureIsSkippedWithoutAGap)
{
    scroller.SetText(QStringLiteral("missing^|WWWW"), QLatin1Char('|'));
    scroller.Tick();
    EXPECT_EQ(scroller.CurrentLine(), 1);
    // 1 + 14 = 15 ticks show the whole 15-row text line at the bottom, with no blank row left
    // where the picture was.
    Ticks(14);
    EXPECT_TRUE(RowsHaveInk(Screen(), kHeight - 15, kHeight - 1));
}

TEST_F(CreditsScrollerTest, TextOfOnlyMissingPicturesStillTicks)
{
    scroller.SetText(QStringLiteral("missing^|gone^"), QLatin1Char('|'));
    // Every line is zero high, so the test expects Tick to return and the screen to stay black.
    Ticks(5);
    EXPECT_FALSE(RowsHaveInk(Screen(), 0, kHeight - 1));
}

TEST_F(CreditsScrollerTest, LoopsWithoutAPause)
{
    // Two lines of 15 rows each: once the screen is full, its top half and
    // its bottom half show the same 30 rows, with nothing between the rounds.
    scroller.resize(kWidth, 60);
    scroller.SetText(QStringLiteral("WWWW|MMMM"), QLatin1Char('|'));
    Ticks(30);
    EXPECT_EQ(scroller.CurrentLine(), 1);
    scroller.Tick();
    EXPECT_EQ(scroller.CurrentLine(), 0);
    // 29 + 30 more ticks bring the total to 90, three rounds, so the 60 rows hold the last two
    // rounds and must repeat every 30 rows.
    Ticks(29 + 30);
    const QImage screen = Screen();
    // Ink is required first so that two all-black halves cannot pass as equal.
    ASSERT_TRUE(RowsHaveInk(screen, 0, 59));
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(std::memcmp(screen.constScanLine(y), screen.constScanLine(y + 30),
                              static_cast<size_t>(screen.bytesPerLine())),
                  0)
            << "row " << y;
}

TEST_F(CreditsScrollerTest, ColoursAreTheConfiguredOnes)
{
    // Colour 0 is expected where nothing is drawn, as at the line's left edge, and colour 4 is
    // expected somewhere in the normal text's 15 rows.
    scroller.SetColour(0, QColor(0, 0, 128));
    scroller.SetColour(4, QColor(255, 0, 0));
    scroller.SetText(QStringLiteral("WWWWWWWW"), QLatin1Char('|'));
    Ticks(15);
    const QImage screen = Screen();
    bool red = false;
    for (int y = kHeight - 15; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            red = red || screen.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
    EXPECT_EQ(screen.pixel(0, kHeight - 1), qRgb(0, 0, 128));
}

TEST_F(CreditsScrollerTest, SpeedsChooseTheTimerPeriod)
{
    // Default speed 1 means 40 ms, while speeds 0 and 2 give 70 and 10 ms. A second argument sets
    // the period instead, and speed 7 leaves speed 2 in place.
    EXPECT_EQ(scroller.Speed(), 1);
    EXPECT_EQ(scroller.TickInterval(), 40);
    scroller.SetSpeed(0);
    EXPECT_EQ(scroller.TickInterval(), 70);
    scroller.SetSpeed(2);
    EXPECT_EQ(scroller.TickInterval(), 10);
    scroller.SetSpeed(2, 25);
    EXPECT_EQ(scroller.TickInterval(), 25);
    scroller.SetSpeed(7);
    EXPECT_EQ(scroller.Speed(), 2) << "an unknown speed is ignored";
}

TEST_F(CreditsScrollerTest, TimerScrollsUntilStopped)
{
    scroller.SetText(QStringLiteral("WWWW|MMMM"), QLatin1Char('|'));
    scroller.SetSpeed(2);
    scroller.Start();
    EXPECT_TRUE(scroller.IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller.CurrentLine() == 1; }, 5000));
    scroller.Stop();
    EXPECT_FALSE(scroller.IsRunning());
}

} // namespace
