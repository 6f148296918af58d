/*
 * Checks the credits: the opening lines of the text, the order of its sections, and that every
 * text line fits the scroller's width at the font its style gets. It also checks that the dialog
 * starts scrolling on black at the default 40 ms period. Finally, it checks that ShowCredits hides
 * its parent and brackets the modal dialog with the music callbacks it is given. The text is one
 * string split on '|', and the last character of each piece picks its style, as
 * CreditsScrollerTest shows.
 */
#include "extras/CreditsDlg.h"

#include "ModalHelper.h"
#include "extras/CreditsScroller.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Style = CCreditsScroller::LineStyle;

TEST(CreditsDlgTest, TextOpensWithLogosNameAndVersion)
{
    // At least twelve pieces are required before indexing. The first is a picture line, marked by
    // its trailing '^', and the second is a first-style heading ending in a tab.
    const QStringList lines = CCreditsDlg::CreditsText().split(QLatin1Char('|'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("IDB_KVLOGO^"));
    EXPECT_EQ(lines[1], QStringLiteral("The Discora team\t"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Proudly Presents...")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DSCLOGO^")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Version 1.11 [FINAL]")));
}

TEST(CreditsDlgTest, SectionsRollInTheirOrder)
{
    // Section titles are the lines that end in LF.
    std::vector<std::string> titles;
    for (const QString& line : CCreditsDlg::CreditsText().split(QLatin1Char('|')))
        if (line.endsWith(QLatin1Char('\n')))
            titles.push_back(line.chopped(1).toStdString());
    // The titles must come in exactly this order, with none missing and none added.
    const std::vector<std::string> expected = {"Concept", "License",         "Warrantee",
                                               "Music",   "Special Thanks:", "Made by"};
    EXPECT_EQ(titles, expected);
}

TEST(CreditsDlgTest, EveryLineFitsTheScroller)
{
    // The credits draw each line on one line; a line wider than the scroller
    // would be cut off at both ends.
    CCreditsDlg credits;
    CCreditsScroller* scroller = credits.Scroller();
    const QStringList lines = CCreditsDlg::CreditsText().split(QLatin1Char('|'));
    for (int i = 0; i < lines.size(); ++i) {
        // Pictures have no text to measure.
        if (scroller->StyleOf(i) == Style::Picture)
            continue;
        // The width is measured the way the scroller draws: bold for headings, a pixel size equal
        // to the line's height, and without the trailing style marker, which a normal line does
        // not have.
        QFont font(QStringLiteral("Arial"));
        font.setBold(scroller->StyleOf(i) != Style::Normal);
        font.setPixelSize(scroller->LineHeight(i));
        const QString text = scroller->StyleOf(i) == Style::Normal ? lines[i] : lines[i].chopped(1);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), scroller->width())
            << text.toStdString();
    }
}

TEST(CreditsDlgTest, ScrollsOnBlackAtNormalSpeed)
{
    CCreditsDlg credits;
    // A fresh dialog scrolls at once, at the 40 ms period of the default speed.
    EXPECT_TRUE(credits.Scroller()->IsRunning());
    EXPECT_EQ(credits.Scroller()->TickInterval(), 40);
    const QImage screen = credits.grab().toImage();
    // Pixels two in from opposite corners must be black, so the background covers both ends.
    EXPECT_EQ(screen.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(screen.width() - 3, screen.height() - 3), qRgb(0, 0, 0));
}

TEST(CreditsDlgTest, CommandPlaysMusicOnlyWhileCreditsShow)
{
    QWidget mainWindow;
    mainWindow.show();
    std::vector<std::string> events;
    bool hiddenDuringCredits = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* credits = qobject_cast<CCreditsDlg*>(modal);
        ASSERT_NE(credits, nullptr);
        events.push_back("credits shown");
        // This is read inside the callback, while the dialog is modal, to see that the parent is
        // hidden just then.
        hiddenDuringCredits = !mainWindow.isVisible();
        credits->OkButton()->click();
    });
    // One callback must run before the dialog opens and the other after it closes, and the parent
    // must be visible again afterwards.
    ShowCredits(&mainWindow, {[&] { events.push_back("music started"); },
                              [&] { events.push_back("music stopped"); }});
    const std::vector<std::string> expected = {"music started", "credits shown", "music stopped"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(hiddenDuringCredits);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(CreditsDlgTest, CommandWorksWithoutMusic)
{
    bool creditsShown = false;
    // With no parent and no callbacks the dialog must still open; reject closes it so that
    // ShowCredits returns.
    WhenModalOpens([&creditsShown](QWidget* modal) {
        creditsShown = qobject_cast<CCreditsDlg*>(modal) != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    });
    ShowCredits(nullptr, {});
    EXPECT_TRUE(creditsShown);
}

} // namespace
