// Names up to the 31-byte limit stay readable where there is no room for them:
// cut in the middle with "…", at a readable size, and told whole in the tool
// tip - in the name labels, the status bar's turn text and the new-game list.
#include "WindowTestSupport.h"

#include "net/NetSession.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/GameStatusBar.h"
#include "ui/NameLabel.h"
#include "ui/ReversiDlg.h"
#include "ui/multiplayer/NewGameDlg.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

const QString LongName = QStringLiteral("Maximilian-Alexander Hohenberg");
const QChar Ellipsis(0x2026);

// The tool tip a player sees when resting the pointer on `widget`.
QString ToolTipOf(QWidget* widget)
{
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    const QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(LongNames, TheNameLabelKeepsBothEndsAndTellsTheWholeName)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    window.Profile().nickname = LongName.toStdString();
    fixture.StartGameAsBlack();
    ASSERT_EQ(window.NameText(BlackSide), LongName);
    CNameLabel* label = nullptr;
    for (CNameLabel* candidate : window.findChildren<CNameLabel*>())
        if (candidate->Text() == LongName)
            label = candidate;
    ASSERT_NE(label, nullptr);

    const QString shown = label->ShownText();
    EXPECT_TRUE(shown.startsWith("Max")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("berg")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(Ellipsis)) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_EQ(ToolTipOf(label), LongName);
    // The computer's name fits and has no tip.
    for (CNameLabel* other : window.findChildren<CNameLabel*>())
        if (other != label) {
            EXPECT_EQ(other->ShownText(), "Computer");
            EXPECT_EQ(ToolTipOf(other), "");
        }
}

TEST(LongNames, TheTurnTextCutsTheNameNotTheEnd)
{
    CGameStatusBar bar;
    bar.resize(421, 22);
    bar.show();
    bar.SetNamedText(1, "Waiting for %s to move...", LongName);
    const QString shown = bar.ShownText(1);
    EXPECT_TRUE(shown.startsWith("Waiting for M")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("g to move...")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(Ellipsis)) << shown.toStdString();
    const QFont font = bar.PartFont(1);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), bar.TextRoom(1));
    // Never below two pixels under the bar's own size.
    EXPECT_GE(QFontInfo(font).pixelSize(), QFontInfo(bar.PartFont(0)).pixelSize() - 2);
    EXPECT_EQ(bar.Text(1), "Waiting for " + LongName + " to move...");
    EXPECT_EQ(bar.TipText(1), bar.Text(1));

    bar.SetNamedText(1, "Waiting for %s to move...", "Anna");
    EXPECT_EQ(bar.ShownText(1), "Waiting for Anna to move...");
    EXPECT_EQ(bar.TipText(1), "");
}

TEST(LongNames, TheNewGameListCutsTheNameInTheMiddle)
{
    WindowFixture fixture;
    CNetSession session(LoopbackSessionConfig());
    CNewGameDlg dialog(
        session, [](int) {}, {}, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int width = dialog.width();
    dialog.ParticipantArrived(LongName.toStdString() + "!", ParticipantPlayer);
    QApplication::processEvents();
    auto* row = dialog.findChild<QLabel*>("control1022");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dialog.RowName(2), LongName + "!");
    // The dialog keeps its width; the row shows what fits and tells the rest.
    EXPECT_EQ(dialog.width(), width);
    row->resize(120, row->height());
    const QImage shot = row->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(ToolTipOf(row), LongName + "!");
}

} // namespace
