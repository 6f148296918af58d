/*
 * Builds the About box in fixed dialog-unit positions. The constructor creates and places the
 * widgets, fills in the version and build lines, and then widens the labels to fit their final
 * text. FormatVersionLine substitutes at most two "%s" by hand. ShowAboutBox builds the dialog on
 * the stack and runs it modally, so every showing starts fresh.
 */
#include "extras/AboutDlg.h"

#include "extras/DialogUnits.h"
#include "extras/HyperLink.h"
#include "extras/ProductVersion.h"
#include "extras/ResourcePicture.h"
#include "strings/WindowText.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char* kMakerMail = "discora@example.org";
constexpr const char* kMakerWeb = "http://www.example.org/discora/";

// The layout was made for a narrower system font; a label grows to show its
// whole text rather than cut it.
void GrowToText(QLabel* label)
{
    // A label only grows, never shrinks. For example, a 100x13 label whose size hint is 120x12
    // becomes 120x13.
    const QSize needed = label->sizeHint();
    label->resize(std::max(label->width(), needed.width()),
                  std::max(label->height(), needed.height()));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      versionLabel(new QLabel(WindowText(1012), this)),
      buildLabel(new QLabel(WindowText(1013), this)),
      mailLink(new CHyperLink(QLatin1String(kMakerMail), this)),
      webLink(new CHyperLink(QLatin1String(kMakerWeb), this))
{
    setWindowTitle(WindowText(1010));
    // Only the size of the converted rectangle is used; the window cannot be resized.
    setFixedSize(DialogUnitsToPixels(0, 0, 241, 150).size());

    okButton->setGeometry(DialogUnitsToPixels(184, 7, 50, 14));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* logo = new QLabel(this);
    // Only the logo's origin follows the dialog units; its box stays 64 by 64 pixels whatever the
    // font.
    const QRect logoBox = DialogUnitsToPixels(7, 7, 0, 0);
    logo->setGeometry(logoBox.x(), logoBox.y(), 64, 64);
    logo->setPixmap(QPixmap::fromImage(LoadResourcePicture(QStringLiteral("DSCLOGO"))));

    auto* name = new QLabel(WindowText(1011), this);
    name->setGeometry(DialogUnitsToPixels(75, 7, 72, 8));
    versionLabel->setGeometry(DialogUnitsToPixels(75, 20, 104, 8));
    buildLabel->setGeometry(DialogUnitsToPixels(75, 33, 104, 8));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(DialogUnitsToPixels(7, 48, 167, 1).adjusted(0, 0, 0, 1));

    mailLink->setGeometry(DialogUnitsToPixels(7, 119, 63, 8));
    webLink->setGeometry(DialogUnitsToPixels(7, 129, 134, 8));
    // This runs after setGeometry, so each link's final width follows its text rather than its
    // dialog-unit box.
    mailLink->FitToText();
    webLink->FitToText();

    // The version format is the label's own text, so a language file that
    // rewords it is kept.
    versionLabel->setText(FormatVersionLine(versionLabel->text()));
    // Both lines get their final text before GrowToText, so the labels are sized to what is shown,
    // not to the template.
    buildLabel->setText(BuildLine());
    for (QLabel* label : {name, versionLabel, buildLabel})
        GrowToText(label);
    // The link shows the bare address but opens it as a mailto: target.
    mailLink->SetTarget(QStringLiteral("mailto:") + QLatin1String(kMakerMail));
    for (CHyperLink* link : {mailLink, webLink})
        link->ChangeStyle(0, CHyperLink::LinkUnderline | CHyperLink::LinkHoverColour, true);
}

QString CAboutDlg::FormatVersionLine(const QString& format)
{
    // Taken apart by hand: the format may come from a language file, and such
    // a text must never steer a printf-style formatter.
    const QString values[] = {QLatin1String(kProductVersion), QLatin1String(kProductRelease)};
    QString line;
    int used = 0;
    // Only the first two "%s" are replaced; later ones and a lone trailing "%" are copied as they
    // stand. For example, "V%s (%s) %s" keeps its last "%s". Bounding used at 2 keeps values[] in
    // range.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (used < 2 && format[i] == QLatin1Char('%') && i + 1 < format.size() &&
            format[i + 1] == QLatin1Char('s')) {
            line += values[used++];
            // Skips the 's' that was just consumed.
            ++i;
        } else {
            line += format[i];
        }
    }
    return line;
}

QString CAboutDlg::BuildLine()
{
    // __DATE__ and __TIME__ are fixed by the compiler for this translation unit, so they show when
    // this file was last compiled.
    return QStringLiteral("Build: ") + QLatin1String(__DATE__) + QLatin1Char(' ') +
           QLatin1String(__TIME__);
}

void ShowAboutBox(QWidget* parent)
{
    // The dialog lives on the stack and is destroyed when exec returns.
    CAboutDlg about(parent);
    about.exec();
}
