/*
 * Server-defaults page: the constructor builds the controls with most of them disabled, and
 * OnInitDialog copies the ServerSetup values into them once and only then wires user edits to the
 * modified mark. OnKillActive and OnApply share CheckControls. OnApply writes every control back
 * into the referenced ServerSetup and saves it unless skipSave is set at that moment. Because
 * skipSave is a reference, a reset or uninstall on the setup page earlier in the same session
 * decides whether the save happens.
 */
#include "ui/prefs/ServerProp.h"

#include "settings/ServerSetup.h"
#include "strings/WindowText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int IDS_DEFAULT_SETTINGS = 1220;
constexpr int IDS_GAME_NAME = 1221;
constexpr int IDS_ALLOW_SPECTATORS = 1222;
constexpr int IDS_MAX_SPECTATORS = 1223;
constexpr int IDS_SPECTATOR_HINTS = 1224;
constexpr int IDS_SPECTATOR_CHAT = 1225;
constexpr int IDS_TIME_ATTACK = 1226;
constexpr int IDS_MAX_TIME = 1227;
constexpr int IDS_GAME_MODE = 1228;
constexpr int IDS_ONE_ON_ONE = 1229;
constexpr int IDS_TOURNAMENT = 1230;
constexpr int IDS_TOURNAMENT_NOTE = 1231;

} // namespace

CServerProp::CServerProp(ServerSetup& setup, const bool& skipSave, QWidget* parent)
    : CPropertyPage(parent), setup(&setup), skipSave(skipSave), gameNameEdit(new QLineEdit),
      allowSpectatorsBox(new QCheckBox(WindowText(IDS_ALLOW_SPECTATORS))),
      maxSpectatorsEdit(new QLineEdit),
      spectatorHintsBox(new QCheckBox(WindowText(IDS_SPECTATOR_HINTS))),
      spectatorChatBox(new QCheckBox(WindowText(IDS_SPECTATOR_CHAT))),
      timeAttackBox(new QCheckBox(WindowText(IDS_TIME_ATTACK))), maxTimeEdit(new QLineEdit),
      oneOnOne(new QRadioButton(WindowText(IDS_ONE_ON_ONE))),
      tournament(new QRadioButton(WindowText(IDS_TOURNAMENT)))
{
    // The object names let the controls be looked up by name, for example with findChild.
    setObjectName("serverPage");
    gameNameEdit->setObjectName("gameName");
    allowSpectatorsBox->setObjectName("allowSpectators");
    maxSpectatorsEdit->setObjectName("maxSpectators");
    spectatorHintsBox->setObjectName("spectatorHints");
    spectatorChatBox->setObjectName("spectatorChat");
    timeAttackBox->setObjectName("timeAttack");
    maxTimeEdit->setObjectName("maxTime");
    oneOnOne->setObjectName("oneOnOne");
    tournament->setObjectName("tournament");

    // The same limits are enforced again by CheckControls, so typing stops at 128 and 8
    // characters.
    gameNameEdit->setMaxLength(GameNameLimit);
    maxTimeEdit->setMaxLength(MaxTimeLimit);
    // Spectators, time attack and tournaments need a dedicated server.
    for (QWidget* off :
         std::initializer_list<QWidget*>{allowSpectatorsBox, maxSpectatorsEdit, spectatorHintsBox,
                                         spectatorChatBox, timeAttackBox, maxTimeEdit, tournament})
        off->setEnabled(false);

    // The group keeps the two radio buttons exclusive and gives them ids 0 and 1.
    auto* modes = new QButtonGroup(this);
    modes->addButton(oneOnOne, 0);
    modes->addButton(tournament, 1);

    auto* spectators = new QHBoxLayout;
    spectators->addWidget(allowSpectatorsBox);
    spectators->addStretch(1);
    spectators->addWidget(new QLabel(WindowText(IDS_MAX_SPECTATORS)));
    spectators->addWidget(maxSpectatorsEdit);
    maxSpectatorsEdit->setMaximumWidth(60);
    auto* time = new QHBoxLayout;
    time->addWidget(new QLabel(WindowText(IDS_MAX_TIME)));
    time->addWidget(maxTimeEdit);
    maxTimeEdit->setMaximumWidth(90);
    time->addStretch(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(WindowText(IDS_GAME_NAME)));
    nameRow->addWidget(gameNameEdit, 1);

    auto* modeGroup = new QGroupBox(WindowText(IDS_GAME_MODE));
    auto* modeLayout = new QVBoxLayout(modeGroup);
    modeLayout->addWidget(oneOnOne);
    modeLayout->addWidget(tournament);
    auto* note = new QLabel(WindowText(IDS_TOURNAMENT_NOTE));
    note->setWordWrap(true);
    modeLayout->addWidget(note);

    auto* group = new QGroupBox(WindowText(IDS_DEFAULT_SETTINGS));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(nameRow);
    groupLayout->addLayout(spectators);
    groupLayout->addWidget(spectatorHintsBox);
    groupLayout->addWidget(spectatorChatBox);
    groupLayout->addWidget(timeAttackBox);
    groupLayout->addLayout(time);
    groupLayout->addWidget(modeGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}

void CServerProp::OnInitDialog()
{
    // "Max:" cannot be edited here, so a count stored out of range (changed
    // from outside) is brought into range rather than refused for good.
    const int spectators = std::clamp<int>(setup->maxSpectators, MinSpectators, MaxSpectators);
    gameNameEdit->setText(QString::fromStdString(setup->gameName));
    maxSpectatorsEdit->setText(QString::number(spectators));
    maxTimeEdit->setText(QString::fromStdString(setup->FormatMaxTime()));
    allowSpectatorsBox->setChecked(setup->allowSpectators != 0);
    spectatorHintsBox->setChecked(setup->allowSpectatorHints != 0);
    spectatorChatBox->setChecked(setup->allowSpectatorChat != 0);
    timeAttackBox->setChecked(setup->timeAttack != 0);
    // Tournaments are for dedicated servers: the page always offers One on One.
    oneOnOne->setChecked(true);
    tournament->setChecked(false);

    // Changes by the user mark the page; filling it above does not.
    for (QLineEdit* edit : {gameNameEdit, maxSpectatorsEdit, maxTimeEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(true); });
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             allowSpectatorsBox, oneOnOne, tournament, spectatorHintsBox, spectatorChatBox,
             timeAttackBox})
        connect(button, &QAbstractButton::clicked, this, [this] { SetModified(true); });
}

bool CServerProp::CheckControls(int& spectators)
{
    // The && chain stops at the first refusal, so at most one message appears and focus lands on
    // the first bad edit, in the order game name, spectators, max time.
    return CheckMaxChars(gameNameEdit, GameNameLimit) &&
           CheckInteger(maxSpectatorsEdit, MinSpectators, MaxSpectators, spectators) &&
           CheckMaxChars(maxTimeEdit, MaxTimeLimit);
}

bool CServerProp::OnKillActive()
{
    // Leaving the page needs only the result of the checks; the parsed count is discarded.
    int spectators = 0;
    return CheckControls(spectators);
}

bool CServerProp::OnApply()
{
    int spectators = 0;
    // Checked again because Apply also reaches pages that are not shown; a refusal here makes the
    // sheet bring this page back before any of its values are written.
    if (!CheckControls(spectators))
        return false;
    setup->maxSpectators = spectators;
    setup->allowSpectators = allowSpectatorsBox->isChecked() ? 1 : 0;
    setup->allowSpectatorChat = spectatorChatBox->isChecked() ? 1 : 0;
    setup->allowSpectatorHints = spectatorHintsBox->isChecked() ? 1 : 0;
    setup->gameMode = tournament->isChecked() ? 1 : 0;
    setup->timeAttack = timeAttackBox->isChecked() ? 1 : 0;
    setup->gameName = gameNameEdit->text().toStdString();
    // Only the text's length was checked; ServerSetup::ParseMaxTime receives it as typed.
    setup->ParseMaxTime(maxTimeEdit->text().toStdString());
    // When saving is skipped, the assignments above have still changed the in-memory setup.
    if (!skipSave)
        setup->SaveServerSetup();
    // The base clears the modified mark, which makes the sheet re-evaluate its Apply button.
    return CPropertyPage::OnApply();
}
