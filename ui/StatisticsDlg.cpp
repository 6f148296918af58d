/*
 * Shows a player's game counts and ranking as rows inside a group box whose title ends with the
 * player's name, closed by a single visible OK button. AddRow puts a caption in column 0 and the
 * value, as a right-aligned number label, in column 1, naming each number label after its control
 * id. The layout's fixed-size constraint sizes the window to its contents.
 */
#include "ui/StatisticsDlg.h"

#include "settings/PlayerData.h"
#include "strings/WindowText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void AddRow(QGridLayout* grid, int row, int textId, int controlId, long long value)
{
    grid->addWidget(new QLabel(WindowText(textId)), row, 0);
    auto* number = new QLabel(QString::number(value));
    // For controlId 1010 the label is named "control1010".
    number->setObjectName(QStringLiteral("control%1").arg(controlId));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width keeps the number column from shrinking to the widest value, so the
    // right-aligned numbers sit in a steady column.
    number->setMinimumWidth(60);
    grid->addWidget(number, row, 1);
}
} // namespace

CStatisticsDlg::CStatisticsDlg(const CPlayerData& profile, const std::string& playerName,
                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(WindowText(260));
    auto* group = new QGroupBox(WindowText(261) + QString::fromStdString(playerName));
    group->setObjectName(QStringLiteral("control1009"));
    auto* grid = new QGridLayout(group);
    AddRow(grid, 0, 262, 1010, profile.gamesPlayed);
    AddRow(grid, 1, 263, 1011, profile.gamesWon);
    AddRow(grid, 2, 264, 1012, profile.gamesLost);
    AddRow(grid, 3, 265, 1013, profile.gamesDrawn);
    AddRow(grid, 4, 266, 1014, profile.ranking);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(267), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The dialog carries a Cancel button that nobody sees; Escape still cancels.
    QPushButton* cancel = buttons->addButton(WindowText(268), QDialogButtonBox::RejectRole);
    cancel->setVisible(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // SetFixedSize pins the window to its layout's size hint, so the player cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
