/*
 * Builds one of three menu bars, chosen by the menu id, and keeps each item's action in a map by
 * command id so that the window can check, enable and query items afterwards. Every click on an
 * item goes through one slot, which undoes Qt's own check toggle and emits CommandChosen. Check
 * marks therefore change only through the window's Check calls. A proxy style owned by the bar
 * turns on the menu-bar separator hint, so the Help popup added after the separator can move to
 * the right. Top-level popups are recorded in the order they are added.
 */
#include "ui/MainMenu.h"

#include "strings/WindowText.h"
#include "ui/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>

namespace {
// The window's style, with the separator of a menu bar right-aligning the
// popups after it.
class CRightAlignedHelpStyle : public QProxyStyle
{
public:
    // Only SH_DrawMenuBarSeparator is answered here; every other hint falls through to the base
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

CMainMenu::CMainMenu(int menuId, QWidget* parent) : QMenuBar(parent), menuId(menuId)
{
    // The style is parented to the bar so that it is deleted with the bar, because setStyle does
    // not take ownership of it.
    auto* style = new CRightAlignedHelpStyle;
    style->setParent(this);
    setStyle(style);
    // Any id other than the joined or host menu gets the single-player bar.
    switch (menuId) {
    case IDR_MENU_JOINED:
        BuildJoined();
        break;
    case IDR_MENU_HOST:
        BuildHost();
        break;
    default:
        BuildSingle();
        break;
    }
}

// Only top-level popups go into popups. Submenus made with addMenu on a popup are not listed by
// Popups().
QMenu* CMainMenu::AddPopup(int textId)
{
    QMenu* popup = addMenu(WindowText(textId));
    popups.append(popup);
    return popup;
}

// items holds one action per command id. A second item with the same id would replace the first in
// the map, leaving only the later one reachable by Check and Enable.
void CMainMenu::AddItem(QMenu* popup, int commandId, int textId, bool checkable, bool checked)
{
    QAction* action = popup->addAction(WindowText(textId));
    action->setCheckable(checkable);
    action->setChecked(checked);
    // Check marks belong to the window, as on the menus the game was made
    // with: undo Qt's own toggle so that the command alone decides.
    connect(action, &QAction::triggered, this, [this, action, commandId](bool) {
        // Qt has already flipped a checkable action before triggered fires. Flipping it back keeps
        // the old mark, so a handler that wants the mark changed must call Check.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        emit CommandChosen(commandId);
    });
    items[commandId] = action;
}

void CMainMenu::AddOptionsStart(QMenu* options)
{
    // Show moves and mark last start unchecked; sound starts checked.
    AddItem(options, ID_OPTION_SHOWMOVES, 211, true);
    AddItem(options, ID_OPTION_MARKLAST, 212, true);
    AddItem(options, ID_OPTION_SOUND, 213, true, true);
}

void CMainMenu::AddColourPopup(QMenu* options)
{
    // The colour submenu hangs off Options and is not recorded in popups.
    QMenu* colour = options->addMenu(WindowText(228));
    AddItem(colour, ID_COLOUR_BLACK, 229, true, true);
    AddItem(colour, ID_COLOUR_WHITE, 230, true);
}

void CMainMenu::AddHelp()
{
    // Help sits at the right-hand end of the same bar, so that the arrow keys
    // reach it from the other menus: a separator in a menu bar right-aligns
    // what follows it where the style allows that.
    addSeparator();
    // Help goes through AddPopup, so it comes last in Popups(), after Multiplayer.
    QMenu* help = AddPopup(250);
    AddItem(help, ID_HELP_CONTENTS, 251, false);
    help->addSeparator();
    AddItem(help, ID_HELP_CREDITS, 252, false);
    AddItem(help, ID_APP_ABOUT, 253, false);
}

void CMainMenu::BuildSingle()
{
    QMenu* game = AddPopup(200);
    AddItem(game, ID_GAME_NEW, 201, false);
    game->addSeparator();
    AddItem(game, ID_GAME_SAVE, 202, false);
    AddItem(game, ID_GAME_LOAD, 203, false);
    game->addSeparator();
    AddItem(game, ID_GAME_UNDO, 204, false);
    AddItem(game, ID_GAME_HINT, 1800, false);
    game->addSeparator();
    AddItem(game, ID_GAME_STATISTICS, 205, false);
    game->addSeparator();
    AddItem(game, ID_GAME_DEMO, 206, true);
    AddItem(game, ID_GAME_RECORD, 1500, true);
    AddItem(game, ID_GAME_REPLAY, 1501, false);
    game->addSeparator();
    AddItem(game, ID_GAME_EXIT, 207, false);

    QMenu* options = AddPopup(210);
    AddOptionsStart(options);
    options->addSeparator();
    QMenu* skill = options->addMenu(WindowText(214));
    // The nine skill items take command ids ID_GAME_EXIT + 1 to + 9 and texts 215 to 223; only
    // level 3 starts checked.
    for (int level = 1; level <= 9; ++level)
        AddItem(skill, ID_GAME_EXIT + level, 214 + level, true, level == 3);
    QMenu* starts = options->addMenu(WindowText(224));
    AddItem(starts, ID_START_RANDOM, 225, true, true);
    AddItem(starts, ID_START_COMPUTER, 226, true);
    AddItem(starts, ID_START_YOU, 227, true);
    AddColourPopup(options);
    QMenu* opponent = options->addMenu(WindowText(1802));
    AddItem(opponent, ID_OPPONENT_COMPUTER, 1803, true, true);
    AddItem(opponent, ID_OPPONENT_PERSON, 1804, true);
    options->addSeparator();
    AddItem(options, ID_OPTION_ALTSTART, 231, true);
    options->addSeparator();
    AddItem(options, ID_OPTION_PREFERENCES, 232, false);

    QMenu* multiplayer = AddPopup(240);
    AddItem(multiplayer, ID_MULTI_START, 241, false);
    multiplayer->addSeparator();
    AddItem(multiplayer, ID_MULTI_CHAT, 242, false);

    AddHelp();
}

// The joined bar has no new game, save, load, undo, skill, start or colour items. Its statistics
// item uses text 208 instead of 205.
void CMainMenu::BuildJoined()
{
    QMenu* game = AddPopup(200);
    AddItem(game, ID_GAME_STATISTICS, 208, false);
    game->addSeparator();
    AddItem(game, ID_GAME_EXIT, 207, false);

    QMenu* options = AddPopup(210);
    AddOptionsStart(options);
    options->addSeparator();

    QMenu* multiplayer = AddPopup(240);
    AddItem(multiplayer, ID_MULTI_DISCONNECT, 243, false);
    multiplayer->addSeparator();
    AddItem(multiplayer, ID_MULTI_CHAT, 242, false);

    AddHelp();
}

// The host bar offers new game, statistics and exit, the colour and alternative-start options, and
// disconnect in place of start.
void CMainMenu::BuildHost()
{
    QMenu* game = AddPopup(200);
    AddItem(game, ID_GAME_NEW, 201, false);
    game->addSeparator();
    AddItem(game, ID_GAME_STATISTICS, 208, false);
    game->addSeparator();
    AddItem(game, ID_GAME_EXIT, 207, false);

    QMenu* options = AddPopup(210);
    AddOptionsStart(options);
    options->addSeparator();
    AddColourPopup(options);
    options->addSeparator();
    AddItem(options, ID_OPTION_ALTSTART, 231, true);

    QMenu* multiplayer = AddPopup(240);
    AddItem(multiplayer, ID_MULTI_DISCONNECT, 243, false);
    multiplayer->addSeparator();
    AddItem(multiplayer, ID_MULTI_CHAT, 242, false);

    AddHelp();
}

// Returns null for a command id not on this bar. Check and Enable then do nothing, and IsChecked
// and IsEnabled answer false.
QAction* CMainMenu::Item(int commandId) const
{
    const auto found = items.find(commandId);
    return found == items.end() ? nullptr : found->second;
}

void CMainMenu::Check(int commandId, bool checked)
{
    if (QAction* action = Item(commandId))
        action->setChecked(checked);
}

bool CMainMenu::IsChecked(int commandId) const
{
    const QAction* action = Item(commandId);
    return action != nullptr && action->isChecked();
}

void CMainMenu::Enable(int commandId, bool enabled)
{
    if (QAction* action = Item(commandId))
        action->setEnabled(enabled);
}

bool CMainMenu::IsEnabled(int commandId) const
{
    const QAction* action = Item(commandId);
    return action != nullptr && action->isEnabled();
}

QList<QMenu*> CMainMenu::Popups() const
{
    return popups;
}
