/*
 * Assembles the credits: a black, captionless dialog with an OK button and a scroller that loops
 * the text built by CreditsText. That text is a fixed opening followed by numbered pages fetched
 * through WindowText. ShowCredits wraps the modal run with the caller's music callbacks and hides
 * the main window during it.
 */
#include "extras/CreditsDlg.h"

#include "extras/CreditsScroller.h"
#include "extras/DialogUnits.h"
#include "extras/ProductVersion.h"
#include "strings/WindowText.h"

#include <QPushButton>

namespace {

// The numbered credit pages in the order they roll: concept, licence,
// warranty, music, thanks and the closing lines.
constexpr int kCreditPages[] = {105, 104, 106, 120, 110, 108, 109, 107};

} // namespace

CCreditsDlg::CCreditsDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), scroller(new CCreditsScroller(this)),
      okButton(new QPushButton(QStringLiteral("OK"), this))
{
    setFixedSize(DialogUnitsToPixels(0, 0, 282, 310).size());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Without auto-fill, the black Window colour would not be painted behind the children.
    setAutoFillBackground(true);

    okButton->setGeometry(DialogUnitsToPixels(115, 288, 50, 14));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    scroller->setGeometry(DialogUnitsToPixels(49, 89, 182, 132));
    scroller->SetSpeed(1);
    scroller->SetText(CreditsText(), QLatin1Char('|'));
    scroller->Start();
}

QString CCreditsDlg::CreditsText()
{
    // The multi-argument arg() replaces %1 and %2 in a single pass, so a version text that itself
    // contains "%2" is not substituted again.
    QString text = QStringLiteral("IDB_KVLOGO^|The Discora team\t||Proudly Presents...|||"
                                  "DSCLOGO^||Discora 2001\t|2001|Version %1 [%2]||"
                                  "Copyright (C) 2001|The Discora team|||||")
                       .arg(QLatin1String(kProductVersion), QLatin1String(kProductRelease));
    // The pages are appended with no separator between them, so any line breaks between pages come
    // from the page texts themselves.
    for (int page : kCreditPages)
        text += WindowText(page);
    return text;
}

void ShowCredits(QWidget* mainWindow, const CreditsMusic& music)
{
    // Each callback is tested first, so either one may be left empty.
    if (music.start)
        music.start();
    // Visibility is recorded before hiding, so a window that was already hidden stays hidden
    // afterwards. A null mainWindow is allowed.
    const bool wasVisible = mainWindow && mainWindow->isVisible();
    if (wasVisible)
        mainWindow->hide();
    {
        // The inner scope destroys the dialog, and its scroller stops in its destructor, before
        // the window reappears and the music stops.
        CCreditsDlg credits(mainWindow);
        credits.exec();
    }
    if (wasVisible)
        mainWindow->show();
    if (music.stop)
        music.stop();
}
