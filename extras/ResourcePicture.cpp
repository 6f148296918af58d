/*
 * Turns a resource name into a picture: two fixed names map to the product logo and to an emblem
 * painted on each call, and any other non-empty name is searched for among the compiled-in Qt
 * resources. The search walks the whole resource tree on every call and returns the first match
 * that loads.
 */
#include "extras/ResourcePicture.h"

#include "ui/Artwork.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>

namespace {

// The makers' emblem: a disc turning over from black to white, in three steps.
QImage TeamEmblem()
{
    // Premultiplied ARGB on a transparent fill, so the space around the three shapes stays
    // see-through when drawn on a dialog.
    QImage emblem(112, 48, QImage::Format_ARGB32_Premultiplied);
    emblem.fill(Qt::transparent);
    QPainter painter(&emblem);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor rim(160, 160, 160);
    painter.setPen(QPen(rim, 2));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    painter.setBrush(QColor(128, 128, 128));
    painter.drawEllipse(QRectF(50, 4, 12, 40));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(68, 4, 40, 40));
    return emblem;
}

QImage FindByFileName(const QString& name)
{
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Only the last extension is dropped and case is ignored, so "Board" matches
        // ":/img/board.PNG"; a match that fails to load does not end the walk.
        if (info.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) {
            QImage picture(info.filePath());
            if (!picture.isNull())
                return picture;
        }
    }
    return {};
}

} // namespace

QImage LoadResourcePicture(const QString& name)
{
    if (name.compare(QLatin1String("DSCLOGO"), Qt::CaseInsensitive) == 0)
        return ProductLogo().toImage();
    if (name.compare(QLatin1String("IDB_KVLOGO"), Qt::CaseInsensitive) == 0)
        return TeamEmblem();
    // An empty name gets a null image without walking the resources.
    return name.isEmpty() ? QImage() : FindByFileName(name);
}
