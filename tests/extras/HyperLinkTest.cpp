/*
 * Tests CHyperLink, a label that opens its target when clicked, through a fixture that puts each
 * link on a shown, active, grey window. The tests check the target, the style bits, the font and
 * the geometry after FitToText. They check colour by scanning a grab of the link for exact pixels.
 * Enter and Leave send hover events straight to the link, so the real pointer never moves.
 * UrlRecorder catches http, https and mailto openings, and MessageBoxRecorder catches the failure
 * boxes, so nothing real is launched or shown. Link colours and the hand cursor are shared by
 * every link, so the constructor resets the colours and the cursor test sets the cursor back.
 */
#include "extras/HyperLink.h"

#include "UrlRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The four state colours differ from each other and from the grey background, so an exact pixel
// match in DrawnIn shows which state drew the text.
const QColor kLink(0, 0, 255);
const QColor kActive(0, 128, 128);
const QColor kVisited(128, 0, 128);
const QColor kHover(255, 0, 0);
constexpr const char* kAddress = "http://www.example.org/discora/";

// A shown, active window on a grey background whose button, like a dialog's
// OK button, has the focus before any link.
class HyperLinkTest : public ::testing::Test
{
protected:
    HyperLinkTest()
    {
        button.setGeometry(300, 150, 80, 30);
        // The colours belong to the class rather than to one link, so they are set again for each
        // test; one test stores an invalid hover colour.
        CHyperLink::SetLinkColours(kLink, kActive, kVisited, kHover);
        window.resize(400, 200);
        QPalette grey = window.palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        window.setPalette(grey);
        window.setAutoFillBackground(true);
    }

    // The window is the parent and deletes the link. Showing and activating the window lets focus
    // and key events reach the link. EXPECT is used rather than ASSERT because ASSERT only works
    // in functions that return void.
    CHyperLink* MakeLink(const QString& text, std::int32_t style = CHyperLink::DefaultStyle)
    {
        auto* link = new CHyperLink(text, &window, style);
        link->move(20, 20);
        link->FitToText();
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return link;
    }

    // Whether the link is drawn, at least in part, in exactly this colour.
    static bool DrawnIn(CHyperLink* link, QColor colour)
    {
        // RGB32 pixels carry an opaque alpha, as QColor::rgb() does, so the two compare equal.
        // Antialiased edge pixels won't match, but the solid parts of the glyphs must.
        const QImage image = link->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour.rgb())
                    return true;
        return false;
    }

    static void Enter(CHyperLink* link)
    {
        const QPointF inside(2, 2);
        // The window and global positions are mapped from the same local point (2, 2), so the
        // event looks like a real pointer entry at the link's top-left corner.
        QEnterEvent enter(inside, link->mapTo(link->window(), inside), link->mapToGlobal(inside));
        QApplication::sendEvent(link, &enter);
    }

    static void Leave(CHyperLink* link)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
    }

    QWidget window;
    // The button is declared after window, so it is built with a live parent and destroyed first;
    // it then leaves the window's child list and is not deleted twice.
    QPushButton button{QStringLiteral("OK"), &window};
    UrlRecorder opener;
    MessageBoxRecorder messages;
};

TEST_F(HyperLinkTest, BindingMakesTheTextTheTarget)
{
    // With no target set, the link uses its text as its target and its tooltip.
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    EXPECT_EQ(link->GetTarget(), QLatin1String(kAddress));
    EXPECT_EQ(link->toolTip(), QLatin1String(kAddress));
    // 21 is the style value that DefaultStyle yields.
    EXPECT_EQ(link->GetLinkStyle(), 21);
    EXPECT_TRUE(link->font().underline());
    EXPECT_FALSE(link->IsVisited());
    EXPECT_TRUE(DrawnIn(link, kLink));

    // SetTarget changes the target and the tooltip but leaves the text shown.
    link->SetTarget(QStringLiteral("mailto:discora@example.org"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("mailto:discora@example.org"));
    EXPECT_EQ(link->text(), QLatin1String(kAddress));
}

TEST_F(HyperLinkTest, ChangeStyleRefusesAFlagBothRemovedAndAdded)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    // A bit in both the remove mask and the add mask makes the whole change fail, leaving the
    // style and the font as they were.
    EXPECT_FALSE(link->ChangeStyle(CHyperLink::LinkUnderline, CHyperLink::LinkUnderline));
    EXPECT_EQ(link->GetLinkStyle(), 21);
    EXPECT_TRUE(link->font().underline());

    EXPECT_TRUE(link->ChangeStyle(CHyperLink::LinkUnderline, CHyperLink::LinkHoverColour));
    EXPECT_EQ(link->GetLinkStyle(), 22);
    EXPECT_FALSE(link->font().underline());
}

TEST_F(HyperLinkTest, AFontFromOutsideKeepsTheUnderlineAndRefits)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    // The link puts the underline back on a font set from outside, and it refits to the new
    // metrics because MakeLink called FitToText.
    QFont big = link->font();
    big.setUnderline(false);
    big.setPixelSize(30);
    link->setFont(big);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->width(), QFontMetrics(link->font()).horizontalAdvance(link->text()));
    EXPECT_EQ(link->height(), QFontMetrics(link->font()).height());
}

TEST_F(HyperLinkTest, FitToTextKeepsTheAlignment)
{
    struct Case
    {
        const char* name;
        Qt::Alignment alignment;
    };
    const Case cases[] = {{"left, top", Qt::AlignLeft | Qt::AlignTop},
                          {"right", Qt::AlignRight | Qt::AlignTop},
                          {"centred", Qt::AlignHCenter | Qt::AlignTop},
                          {"centred vertically", Qt::AlignLeft | Qt::AlignVCenter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link lives on the stack, so each case gets a fresh, unshown link that leaves the
        // window at the end of the iteration.
        CHyperLink link(QStringLiteral("www.example.org"), &window);
        const QFontMetrics metrics(link.font());
        const int cx = metrics.horizontalAdvance(link.text());
        const int cy = metrics.height();
        link.setAlignment(c.alignment);
        // The odd box sizes, 201 by 41, leave an odd margin for most texts and so test the
        // rounding. With cx = 100, centring gives x = 20 + 50 = 70 and width 201 - 100 = 101. With
        // cy = 16, vertical centring gives y = 22 and height 41 - 24 = 17.
        link.setGeometry(20, 10, 201, 41);
        link.FitToText();

        QRect expected(20, 10, cx, cy);
        if (c.alignment & Qt::AlignRight)
            expected.moveLeft(20 + 201 - cx);
        if (c.alignment & Qt::AlignHCenter)
            expected = QRect(20 + (201 - cx) / 2, 10, 201 - 2 * ((201 - cx) / 2), cy);
        if (c.alignment & Qt::AlignVCenter)
            expected = QRect(20, 10 + (41 - cy) / 2, cx, 41 - 2 * ((41 - cy) / 2));
        EXPECT_EQ(link.geometry(), expected);
    }
}

TEST_F(HyperLinkTest, WithoutFitToTextTheSizeStays)
{
    // Made with LinkUnderline alone rather than DefaultStyle, the link keeps its 300 by 40 box
    // through both FitToText and a shorter text.
    CHyperLink* link = MakeLink(QLatin1String(kAddress), CHyperLink::LinkUnderline);
    link->setGeometry(20, 20, 300, 40);
    link->FitToText();
    link->SetText(QStringLiteral("x"));
    EXPECT_EQ(link->geometry(), QRect(20, 20, 300, 40));
}

TEST_F(HyperLinkTest, HoverColourOnlyWhileThePointerIsOver)
{
    CHyperLink* link =
        MakeLink(QLatin1String(kAddress), CHyperLink::DefaultStyle | CHyperLink::LinkHoverColour);
    // The hover colour fully replaces the link colour while the pointer is over the link, and the
    // link colour comes back on leaving.
    Enter(link);
    EXPECT_TRUE(DrawnIn(link, kHover));
    EXPECT_FALSE(DrawnIn(link, kLink));
    Leave(link);
    EXPECT_TRUE(DrawnIn(link, kLink));
    EXPECT_FALSE(DrawnIn(link, kHover));
}

TEST_F(HyperLinkTest, NoHoverColourWithoutTheStyle)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    // Without LinkHoverColour, entering changes nothing that is drawn.
    Enter(link);
    EXPECT_TRUE(DrawnIn(link, kLink));
    EXPECT_FALSE(DrawnIn(link, kHover));
}

TEST_F(HyperLinkTest, AClickOpensTheTargetAndMarksItVisited)
{
    CHyperLink* link =
        MakeLink(QLatin1String(kAddress), CHyperLink::DefaultStyle | CHyperLink::LinkHoverColour);
    Enter(link);
    // A click inside the link opens the target exactly once through the recorder, and shows no
    // message box.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QLatin1String(kAddress)));
    EXPECT_TRUE(link->IsVisited());
    EXPECT_TRUE(messages.Messages().empty());

    // The click gave it the focus: active while it keeps it, visited after.
    EXPECT_TRUE(link->hasFocus());
    // With both focus and pointer, hover wins. After Leave, focus alone gives the active colour.
    // Once the button takes focus, the visited colour shows.
    EXPECT_TRUE(DrawnIn(link, kHover));
    Leave(link);
    EXPECT_TRUE(DrawnIn(link, kActive));
    button.setFocus();
    EXPECT_TRUE(DrawnIn(link, kVisited));
    EXPECT_FALSE(DrawnIn(link, kActive));
}

TEST_F(HyperLinkTest, NoActiveColourStyleShowsTheVisitedColour)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress),
                                CHyperLink::DefaultStyle | CHyperLink::LinkNoActiveColour);
    // With LinkNoActiveColour, the focused link is drawn in the visited colour instead of the
    // active one.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(link->hasFocus());
    EXPECT_TRUE(DrawnIn(link, kVisited));
    EXPECT_FALSE(DrawnIn(link, kActive));
}

TEST_F(HyperLinkTest, ReleasingOutsideOpensNothing)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
    // The release lands 20 pixels past the right edge, so the press alone does not count as a
    // click.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 3));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(link->IsVisited());
}

TEST_F(HyperLinkTest, OpenOnPressOpensBeforeTheRelease)
{
    CHyperLink* link =
        MakeLink(QLatin1String(kAddress), CHyperLink::DefaultStyle | CHyperLink::LinkOpenOnPress);
    // With LinkOpenOnPress the press opens the target, and the release that follows does not open
    // it again.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opener.opened.size(), 1);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(HyperLinkTest, SpaceOpensTheFocusedLinkOtherKeysDoNot)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    link->setFocus();
    ASSERT_TRUE(link->hasFocus());
    // Focus alone, with no click, gives the active colour. Return and A open nothing; only Space
    // does.
    EXPECT_TRUE(DrawnIn(link, kActive));
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_TRUE(opener.opened.isEmpty());
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(HyperLinkTest, PointerIsTheSharedLinkCursor)
{
    CHyperLink* link = MakeLink(QLatin1String(kAddress));
    Enter(link);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    // The cursor is shared by the class: after SetHandCursor, even a link made with
    // LinkNoHandCursor shows the cross. The last line restores the pointing hand for later tests.
    CHyperLink::SetHandCursor(QCursor(Qt::CrossCursor));
    CHyperLink* other = MakeLink(QStringLiteral("other"), CHyperLink::LinkNoHandCursor);
    Enter(other);
    EXPECT_EQ(other->cursor().shape(), Qt::CrossCursor);
    CHyperLink::SetHandCursor(QCursor(Qt::PointingHandCursor));
}

TEST_F(HyperLinkTest, SystemHighlightStandsInForAMissingHoverColour)
{
    // An invalid hover colour stays stored as invalid, and while hovering the link draws in its
    // palette's Highlight colour instead.
    CHyperLink::SetLinkColours(kLink, kActive, kVisited, QColor());
    CHyperLink* link =
        MakeLink(QLatin1String(kAddress), CHyperLink::DefaultStyle | CHyperLink::LinkHoverColour);
    Enter(link);
    EXPECT_EQ(link->CurrentColour(), link->palette().color(QPalette::Highlight));
    EXPECT_FALSE(CHyperLink::GetLinkColours().hover.isValid());
}

TEST_F(HyperLinkTest, FailedLaunchesExplainWhyAndStayUnvisited)
{
    // TempHome gives a temporary root where missing.html is never created. The cases are a missing
    // file, a missing folder, an unknown scheme and a blank target.
    TempHome home;
    struct Case
    {
        QString target;
        const char* reason;
    };
    const Case cases[] = {
        {QString::fromStdString((home.Root() / "missing.html").string()),
         "The specified file was not found."},
        {QStringLiteral("/no-such-folder-for-discora/page.html"),
         "The specified path was not found."},
        {QStringLiteral("discora-unknown-scheme:page"),
         "There is no application associated\nwith the given filename extension."},
        {QStringLiteral("   "), "The specified file was not found."},
    };
    CHyperLink* link = MakeLink(QStringLiteral("a link"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Cleared for each case, so the one-message check counts only this launch.
        messages.Clear();
        link->SetTarget(c.target);
        link->OpenTarget();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, std::string("Can't open link:\n\n") + c.reason);
        EXPECT_EQ(messages.Messages()[0].caption, "Discora 2001");
        // Only the icon bits are compared, so other button or modality flags don't affect the
        // test.
        EXPECT_EQ(messages.Messages()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_FALSE(link->IsVisited());
    }
}

TEST_F(HyperLinkTest, UnreadableFileIsAccessDenied)
{
    // Root can read a file with no permissions, so the launch would not fail there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempHome home;
    const QString path = QString::fromStdString((home.Root() / "locked.html").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Clearing every permission makes the file unreadable, and LaunchTarget then returns code 5.
    file.setPermissions({});
    EXPECT_EQ(CHyperLink::LaunchTarget(path), 5);
}

TEST(HyperLinkErrorText, EveryCodeHasItsText)
{
    struct Case
    {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {30, "The DDE transaction could not\nbe completed because other DDE "
             "transactions\nwere being processed."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    // Each text carries the same prefix. Codes without a text of their own, such as 1 or -7, fall
    // back to "Unknown Error (n) occurred."
    for (const Case& c : cases)
        EXPECT_EQ(CHyperLink::LaunchErrorText(c.code).toStdString(),
                  std::string("Can't open link:\n\n") + c.text);
}

} // namespace
