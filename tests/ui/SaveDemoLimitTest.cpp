// "Save recorded game" counts its fields in bytes of the file: a keystroke
// past the limit is refused wherever the cursor stands, a paste is cut to
// what fits, and the text already there is never touched.
#include "record/DemoFile.h"
#include "support/TempHome.h"
#include "ui/SaveDemoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A single umlaut; the cases show it costs two bytes where a letter costs one, so sixteen of them
// fill the title.
const QString Umlaut(QChar(0xE4));

// One scenario: the named control is preset to start with the cursor at that position, then gets
// the typed keys and then the paste, and must end as expected.
struct Case
{
    const char* name;
    const char* control;
    QString start;
    int cursor;
    QString typed;  // key by key
    QString pasted; // at once, after the keys
    QString expected;
};

// One keystroke that types `character`, umlauts included.
void Type(QWidget* control, QChar character)
{
    // Key_unknown with the character as the event text makes the control insert exactly that
    // character, whatever the keyboard layout.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(control, &release);
}

QString Repeat(const QString& text, int times)
{
    return text.repeated(times);
}

// From the cases the limits come out as 512 bytes for the comment, 32 for the title and 128 for
// the credits. In the line-break case, 508 bytes plus "x", a two-byte break and "y" make 512, so
// the second break and "z" are dropped.
TEST(SaveDemoLimit, TypingAndPastingPastTheLimitKeepWhatIsThere)
{
    TempHome home;
    const std::vector<Case> cases = {
        {"comment full, key at the start", "control1019", Repeat("a", 511) + "Z", 0, "Q", "",
         Repeat("a", 511) + "Z"},
        {"title of umlauts full, key at the start", "control1031", Repeat(Umlaut, 16), 0, "X", "",
         Repeat(Umlaut, 16)},
        {"credits one byte short: an umlaut is refused, a letter taken", "control1029",
         Repeat("r", 127), 10, Umlaut + "x", "", Repeat("r", 10) + "x" + Repeat("r", 117)},
        {"title: a paste in the middle is cut to what fits", "control1031", Repeat("T", 30), 5, "",
         "abcdef", "TTTTTab" + Repeat("T", 25)},
        {"comment: a line break counts two bytes", "control1019", Repeat("c", 508), 4, "",
         "x\ny\nz", "ccccx\ny" + Repeat("c", 504)},
        {"title with room: all of it goes in", "control1031", "Game", 0, "My ", "", "My Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaveDemoDlg dialog;
        dialog.show();
        QWidget* control = dialog.findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr);
        control->setFocus();
        const auto text = [&] {
            if (auto* line = qobject_cast<QLineEdit*>(control))
                return line->text();
            return qobject_cast<QPlainTextEdit*>(control)->toPlainText();
        };
        // The controls are either line edits or plain text edits, and each sets its text and
        // cursor in its own way.
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            line->setText(c.start);
            line->setCursorPosition(c.cursor);
        } else {
            auto* edit = qobject_cast<QPlainTextEdit*>(control);
            edit->setPlainText(c.start);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(c.cursor);
            edit->setTextCursor(cursor);
        }
        // The preset text, full fields included, must be accepted whole before any key is typed.
        ASSERT_EQ(text(), c.start);
        for (const QChar key : c.typed)
            Type(control, key);
        if (!c.pasted.isEmpty()) {
            // The paste goes through the clipboard and Ctrl+V so it takes the control's own paste
            // path rather than setText.
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(text().toStdString(), c.expected.toStdString());
    }
}

} // namespace
