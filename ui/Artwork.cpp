/*
 * Builds paths to pictures compiled in as Qt resources under one prefix and loads them as pixmaps,
 * icons and a cursor. Every loader goes through ArtPath, which registers the resource library once
 * before the first path is used. Nothing checks that a file exists, and a missing picture gives a
 * null pixmap.
 */
#include "ui/Artwork.h"

#include <QString>

#include <mutex>

static void InitArtworkResources()
{
    // The pictures live in a static library; nothing else would pull them in.
    Q_INIT_RESOURCE(widgets);
}

namespace {

QString ArtPath(const QString& name)
{
    static std::once_flag once;
    std::call_once(once, InitArtworkResources);
    return QStringLiteral(":/discora/") + name;
}

constexpr int TurnFrameCount = 12;

// Maps digits to themselves, ':' to "colon" and anything else to "blank". For example, '7' gives
// "7" and ' ' gives "blank".
QString DigitName(char c)
{
    if (c >= '0' && c <= '9')
        return QString(QChar(c));
    return c == ':' ? QStringLiteral("colon") : QStringLiteral("blank");
}

} // namespace

QPixmap DigitPixmap(char c)
{
    return QPixmap(ArtPath(QStringLiteral("digits/%1.png").arg(DigitName(c))));
}

QPixmap LargeDigitPixmap(char c)
{
    return QPixmap(ArtPath(QStringLiteral("digits/large/%1.png").arg(DigitName(c))));
}

std::vector<QPixmap> TurnAnimationFrames()
{
    std::vector<QPixmap> frames;
    for (int i = 0; i < TurnFrameCount; ++i)
        frames.emplace_back(ArtPath(QStringLiteral("turn/%1.png").arg(i, 2, 10, QChar('0'))));
    return frames;
}

QIcon ColourIcon(int iconId)
{
    switch (iconId) {
    case IconBlack:
        return QIcon(ArtPath(QStringLiteral("icons/black.png")));
    case IconWhite:
        return QIcon(ArtPath(QStringLiteral("icons/white.png")));
    // Any id other than black or white, IconSpectator included, gets the spectator icon.
    default:
        return QIcon(ArtPath(QStringLiteral("icons/spectator.png")));
    }
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(ArtPath(QStringLiteral("icons/discora-%1.png").arg(size)), QSize(size, size));
    return icon;
}

QCursor BoardPointer()
{
    // The hot spot is the tip of the pointer.
    return QCursor(QPixmap(ArtPath(QStringLiteral("pointer.png"))), 1, 1);
}

QPixmap BackgroundPattern()
{
    return QPixmap(ArtPath(QStringLiteral("pattern.png")));
}

QPixmap ProductLogo()
{
    return QPixmap(ArtPath(QStringLiteral("logo.png")));
}
