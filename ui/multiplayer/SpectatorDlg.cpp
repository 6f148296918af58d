/*
 * Shows a modeless waiting window whose status line the caller updates through SetStatus; Done
 * ends it with 1, and Cancel ends it with 2.
 */
#include "ui/multiplayer/SpectatorDlg.h"

#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSpectatorDlg::CSpectatorDlg(std::function<void(int)> onFinished, QWidget* parent)
    : QDialog(parent), finished(std::move(onFinished)),
      status(new QLabel(WindowText(IDS_GETTING_STATUS)))
{
    setWindowTitle(WindowText(IDS_SPECTATOR_CAPTION));
    setWindowIcon(ProgramIcon());
    status->setObjectName(QStringLiteral("control1055"));
    auto* text = new QLabel(WindowText(IDS_SPECTATOR_TEXT));
    text->setWordWrap(true);
    auto* cancel = new QPushButton(WindowText(IDS_CANCEL_BUTTON));
    cancel->setObjectName(QStringLiteral("control2"));
    connect(cancel, &QPushButton::clicked, this, &CSpectatorDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(status);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

void CSpectatorDlg::SetStatus(const std::string& text)
{
    status->setText(QString::fromStdString(text));
}

void CSpectatorDlg::reject()
{
    done(2);
}

void CSpectatorDlg::done(int result)
{
    // The result reaches the finished callback only on the first done; later calls just close the
    // dialog.
    QDialog::done(result);
    if (!reported) {
        reported = true;
        // A missing callback is allowed, and the result is then only marked as reported.
        if (finished)
            finished(result);
    }
}
