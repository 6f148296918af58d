/*
 * Escapes text that others chose before it goes into a log line. The UTF-8 input is decoded to
 * code points, and each one is written as it is or as an escape; LogPlayer wraps an escaped name
 * in quotes and adds the id.
 */
#include "net/session/LogText.h"

#include <QList>

namespace {

bool Unprintable(char32_t c)
{
    // C0 controls, DEL and C1 controls.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Format: // direction marks and overrides, invisible joiners
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString Escape(std::string_view text, bool quoted)
{
    QString out;
    // Invalid UTF-8 becomes U+FFFD here rather than reaching the log as raw bytes.
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const uint code : decoded.toUcs4()) {
        const auto c = static_cast<char32_t>(code);
        // A backslash is always escaped, so every backslash in the output starts an escape; quotes
        // are escaped only inside LogPlayer's quotes.
        if (c == '\\' || (quoted && c == '"')) {
            out += QLatin1Char('\\');
            out += QChar(static_cast<char16_t>(c));
        } else if (c == '\n') {
            out += QLatin1String("\\n");
        } else if (c == '\r') {
            out += QLatin1String("\\r");
        } else if (c == '\t') {
            out += QLatin1String("\\t");
        } else if (c < 0x100 && Unprintable(c)) {
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        } else if (Unprintable(c)) {
            out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

} // namespace

QString LogText(std::string_view text)
{
    return Escape(text, false);
}

QString LogPlayer(std::string_view name, std::uint32_t id)
{
    return QLatin1Char('"') + Escape(name, true) + QStringLiteral("\" (id %1)").arg(id);
}
