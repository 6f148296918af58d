/*
 * Builds the Player preferences page: a player box holding only the loaded profile's name, the
 * nickname and e-mail fields, and a hidden extra text field. Reload copies the profile into the
 * controls, and a key press anywhere on the page marks it modified. Apply checks the length limits
 * through OnKillActive, then writes the fields back, and saves them unless skipSave is set.
 */
#include "ui/prefs/PlayerProp.h"

#include "settings/PlayerData.h"
#include "strings/WindowText.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int IDS_PLAYER_SETUP = 1210;
constexpr int IDS_PLAYER_NAME = 1211;
constexpr int IDS_NEW_PLAYER = 1212;
constexpr int IDS_DELETE_PLAYER = 1213;
constexpr int IDS_NICKNAME = 1214;
constexpr int IDS_EMAIL = 1215;

} // namespace

CPlayerProp::CPlayerProp(CPlayerData& profile, const bool& skipSave, QWidget* parent)
    : CPropertyPage(parent), profile(&profile), skipSave(skipSave), playerName(new QComboBox),
      newPlayer(new QPushButton(WindowText(IDS_NEW_PLAYER))),
      deletePlayer(new QPushButton(WindowText(IDS_DELETE_PLAYER))), nickname(new QLineEdit),
      email(new QLineEdit), furtherText(new QLineEdit)
{
    setObjectName("playerPage");
    playerName->setObjectName("playerName");
    playerName->setEditable(false);
    playerName->setInsertPolicy(QComboBox::InsertAlphabetically);
    newPlayer->setObjectName("newPlayer");
    deletePlayer->setObjectName("deletePlayer");
    nickname->setObjectName("nickname");
    email->setObjectName("email");
    furtherText->setObjectName("furtherText");
    // The edit limits stop typing past each field's size, and OnKillActive checks the same limits
    // again.
    nickname->setMaxLength(NicknameLimit);
    email->setMaxLength(EmailLimit);
    furtherText->setMaxLength(FurtherTextLimit);
    furtherText->setVisible(false);
    // Only one player per run: the player's key also holds this run's options
    // and saved game, so switching and deleting players stay unavailable.
    newPlayer->setEnabled(false);
    deletePlayer->setEnabled(false);
    connect(deletePlayer, &QPushButton::clicked, this, &CPlayerProp::DeleteCurrentPlayer);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(playerName, 1);
    nameRow->addWidget(newPlayer);
    nameRow->addWidget(deletePlayer);
    newPlayer->setFixedWidth(32);
    deletePlayer->setFixedWidth(32);
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(WindowText(IDS_PLAYER_NAME));
    nameLabel->setBuddy(playerName);
    form->addRow(nameLabel, nameRow);
    form->addRow(WindowText(IDS_NICKNAME), nickname);
    form->addRow(WindowText(IDS_EMAIL), email);
    auto* group = new QGroupBox(WindowText(IDS_PLAYER_SETUP));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    groupLayout->addWidget(furtherText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    // Any key typed on the page counts as a change.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CPlayerProp::OnInitDialog()
{
    Reload();
}

void CPlayerProp::Reload()
{
    // The combo box is cleared and given the one profile name, so it lists no other player.
    email->setText(QString::fromStdString(profile->email));
    playerName->clear();
    playerName->addItem(QString::fromStdString(profile->name));
    playerName->setCurrentIndex(0);
    // The hidden extra field is not filled from the profile.
    nickname->setText(QString::fromStdString(profile->nickname));
}

bool CPlayerProp::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits only on the children that existed when the constructor ran, so widgets added
    // later are not watched. The event then goes to the base class filter, whose answer is
    // returned.
    if (event->type() == QEvent::KeyPress)
        SetModified(true);
    return CPropertyPage::eventFilter(watched, event);
}

bool CPlayerProp::OnKillActive()
{
    // The checks stop at the first field that fails, so a later field is not checked until every
    // earlier one passes.
    return CheckMaxChars(nickname, NicknameLimit) && CheckMaxChars(email, EmailLimit) &&
           CheckMaxChars(furtherText, FurtherTextLimit);
}

bool CPlayerProp::OnApply()
{
    // A failed check leaves the profile untouched and makes Apply fail.
    if (!OnKillActive())
        return false;
    // The record keeps what fits its fields; the rest is cut when it is written.
    profile->email = email->text().toStdString();
    profile->nickname = nickname->text().toStdString();
    // skipSave is held by reference, so its value at the time Apply runs decides; the fields are
    // still copied into the profile when saving is skipped.
    if (!skipSave)
        profile->SaveProfile();
    return CPropertyPage::OnApply();
}

void CPlayerProp::DeleteCurrentPlayer()
{
    profile->DeletePlayer(std::string());
}
