#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Takes the place of the desktop's opener for some URL schemes while it
// lives, so a test opens links without starting a browser or a mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(QStringList handledSchemes = {QStringLiteral("http"),
                                                       QStringLiteral("https"),
                                                       QStringLiteral("mailto")})
        : schemes(std::move(handledSchemes))
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlRecorder() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }

private:
    QStringList schemes;
};
