#pragma once

#include <QMenuBar>
#include <QObject>

#include <map>

class QAction;
class QMenu;

// One of the main window's three menu bars, built with every item text,
// separator and initial check mark. Items are found by command id; the Help
// popup sits at the right-hand end of the same bar.
class CMainMenu : public QMenuBar
{
    Q_OBJECT
public:
    CMainMenu(int menuId, QWidget* parent);

    int MenuId() const { return menuId; }
    QAction* Item(int commandId) const;
    bool HasItem(int commandId) const { return Item(commandId) != nullptr; }
    void Check(int commandId, bool checked);
    bool IsChecked(int commandId) const;
    void Enable(int commandId, bool enabled);
    bool IsEnabled(int commandId) const;
    // The popups in their order: Game, Options, Multiplayer, Help.
    QList<QMenu*> Popups() const;

signals:
    void CommandChosen(int commandId);

private:
    QMenu* AddPopup(int textId);
    void AddItem(QMenu* popup, int commandId, int textId, bool checkable, bool checked = false);
    void BuildSingle();
    void BuildJoined();
    void BuildHost();
    void AddOptionsStart(QMenu* options);
    void AddColourPopup(QMenu* options);
    void AddHelp();

    int menuId;
    QList<QMenu*> popups;
    std::map<int, QAction*> items;
};
