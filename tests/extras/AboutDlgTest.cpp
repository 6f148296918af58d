/*
 * Checks the about dialog: its title and version text, the shape of its build line, that both
 * lines fit their labels, how a reworded version format is filled, and the two links' targets and
 * style. It also checks that each showing through ShowAboutBox builds a dialog with no visited
 * state carried over from an earlier one. That last test drives the modal dialog from inside the
 * callback given to WhenModalOpens and counts opened URLs with UrlRecorder.
 */
#include "extras/AboutDlg.h"

#include "ModalHelper.h"
#include "UrlRecorder.h"
#include "extras/HyperLink.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(AboutDlgTest, ShowsVersionAndBuild)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Discora 2001"));
    EXPECT_EQ(about.VersionLabel()->text(), QStringLiteral("Version: 1.11 [FINAL]"));
    // Only the shape is checked: a three-letter month, a day padded with a space or a digit, a
    // four-digit year, then an hh:mm:ss time.
    const QRegularExpression build(
        QStringLiteral("^Build: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    EXPECT_TRUE(build.match(about.BuildLabel()->text()).hasMatch())
        << about.BuildLabel()->text().toStdString();
    // A label narrower than its size hint would cut its line off, so each label must be at least
    // as wide as its hint.
    for (QLabel* label : {about.VersionLabel(), about.BuildLabel()})
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole line shows";
}

TEST(AboutDlgTest, RewordedVersionFormatsAreFilledSafely)
{
    struct Case
    {
        const char* format;
        const char* line;
    };
    // The first %s takes the version and the second takes FINAL, wherever the format puts them.
    // The text around them, accents included, passes through unchanged.
    const Case cases[] = {
        {"Version: %s [%s]", "Version: 1.11 [FINAL]"},
        {"Versión %s (%s)", "Versión 1.11 (FINAL)"},
        {"%s", "1.11"},
        {"no placeholders", "no placeholders"},
        // A third placeholder or a printf conversion is left as it stands.
        {"%s %s %s %n %d 100%", "1.11 FINAL %s %n %d 100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAboutDlg::FormatVersionLine(QString::fromUtf8(c.format)).toStdString(), c.line);
}

TEST(AboutDlgTest, LinksPointAtTheMakers)
{
    CAboutDlg about;
    CHyperLink* mail = about.MailLink();
    CHyperLink* web = about.WebLink();
    EXPECT_EQ(mail->text(), QStringLiteral("discora@example.org"));
    EXPECT_EQ(mail->GetTarget(), QStringLiteral("mailto:discora@example.org"));
    EXPECT_EQ(web->GetTarget(), web->text());
    EXPECT_TRUE(web->text().contains(QStringLiteral("example.org")));
    // Both links share one style, the default plus underline and hover colour; the underline must
    // really show in the font, and each link must end inside the dialog's width.
    for (CHyperLink* link : {mail, web}) {
        EXPECT_EQ(link->GetLinkStyle(), CHyperLink::DefaultStyle | CHyperLink::LinkUnderline |
                                            CHyperLink::LinkHoverColour);
        EXPECT_TRUE(link->font().underline());
        EXPECT_LE(link->geometry().right(), about.width());
    }
}

TEST(AboutDlgTest, EveryShowingStartsAfresh)
{
    UrlRecorder opener;
    // Each flag starts at the opposite of its expected value, so a callback that never ran fails
    // the test.
    bool firstVisited = false;
    bool secondVisited = true;
    WhenModalOpens([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        about->WebLink()->OpenTarget();
        firstVisited = about->WebLink()->IsVisited();
        about->OkButton()->click();
    });
    // On the first showing, opening the web link marks it visited, and OK then closes the dialog
    // so that ShowAboutBox returns.
    ShowAboutBox(nullptr);
    WhenModalOpens([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        secondVisited = about->WebLink()->IsVisited();
        about->OkButton()->click();
    });
    ShowAboutBox(nullptr);
    // Only the first showing opened a link, so exactly one URL is recorded, and the second dialog
    // reports its link unvisited.
    EXPECT_TRUE(firstVisited);
    EXPECT_FALSE(secondVisited);
    EXPECT_EQ(opener.opened.size(), 1);
}

} // namespace
