#include "ui/ByteLimit.h"

#include "record/DemoFile.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

namespace {

// The fields are counted in bytes of the file. What is typed or pasted is
// cut to what still fits, wherever the cursor stands, and the text around it
// stays: a keystroke past the limit is refused, a paste shortened.
class CByteLimit : public QObject
{
public:
    CByteLimit(QWidget* edit, std::size_t bytes) : QObject(edit), bytes(bytes) {}

    // Called with the edit's text after every change and the cursor, which
    // stands at the end of what was put in. Returns the range of `text` to
    // take out again, empty when all of it fits.
    std::pair<int, int> Excess(const QString& text, int cursor)
    {
        if (DemoTextSize(text.toStdString()) <= bytes) {
            accepted = text;
            return {0, 0};
        }
        // What was put in: the part between what is still as it was at the
        // start and at the end, reaching to the cursor.
        const int before = static_cast<int>(accepted.size());
        const int after = static_cast<int>(text.size());
        int prefix = 0;
        const int prefixBound = std::min({before, after, cursor});
        while (prefix < prefixBound && accepted[prefix] == text[prefix])
            ++prefix;
        int suffix = 0;
        const int suffixBound = std::min(before - prefix, after - std::max(prefix, cursor));
        while (suffix < suffixBound && accepted[before - 1 - suffix] == text[after - 1 - suffix])
            ++suffix;
        const std::string kept = (accepted.left(prefix) + accepted.right(suffix)).toStdString();
        const std::size_t used = DemoTextSize(kept);
        const std::size_t room = used < bytes ? bytes - used : 0;
        const QString inserted = text.mid(prefix, after - suffix - prefix);
        const QString fitted = QString::fromStdString(FitDemoText(inserted.toStdString(), room));
        return {prefix + static_cast<int>(fitted.size()), after - suffix};
    }

private:
    std::size_t bytes;
    QString accepted;
};

} // namespace

void KeepWithin(QLineEdit* edit, std::size_t bytes)
{
    auto* limit = new CByteLimit(edit, bytes);
    QObject::connect(edit, &QLineEdit::textChanged, limit, [edit, limit](const QString& text) {
        const auto [from, to] = limit->Excess(text, edit->cursorPosition());
        if (from >= to)
            return;
        // Taking the excess out changes the text again, this time within the limit.
        edit->setSelection(from, to - from);
        edit->del();
    });
}

void KeepWithin(QPlainTextEdit* edit, std::size_t bytes)
{
    auto* limit = new CByteLimit(edit, bytes);
    QObject::connect(edit, &QPlainTextEdit::textChanged, limit, [edit, limit] {
        const auto [from, to] = limit->Excess(edit->toPlainText(), edit->textCursor().position());
        if (from >= to)
            return;
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}
