#pragma once

// Host, player and spectator windows in one process over loopback, each
// opened as the program opens its main window and driven through the real
// multiplayer dialogs.

#include "WindowTestSupport.h"

#include "net/NetSession.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/ReversiDlg.h"
#include "ui/chat/ChatDlg.h"
#include "ui/multiplayer/AddressDlg.h"
#include "ui/multiplayer/ConnectDlg.h"
#include "ui/multiplayer/CreateGameDlg.h"
#include "ui/multiplayer/GamesDlg.h"
#include "ui/multiplayer/NewGameDlg.h"
#include "ui/multiplayer/SpectatorDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>

// How long a step may take on a machine busy with other work; waits end as
// soon as what they wait for is there.
constexpr int Patience = 60000;

inline bool Eventually(const std::function<bool()>& condition, int milliseconds = Patience)
{
    return WindowFixture::WaitFor(condition, milliseconds);
}

inline void Queue(QWidget* target, const char* slot)
{
    QMetaObject::invokeMethod(target, slot, Qt::QueuedConnection);
}

// Acts on the modal windows of the multiplayer wizard as they come up: each
// step looks at the window on top and answers true once it has acted.
// Actions are queued, so a button that opens the next modal window does not
// run it inside this driver's own timer.
class ModalDriver
{
public:
    using Step = std::function<bool(QWidget* modal)>;

    ModalDriver()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        timer.start();
        clock.start();
    }
    void Add(Step step) { steps.push_back(std::move(step)); }
    bool Finished() const { return steps.empty(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        // A wizard window that no step takes is closed after a while, so a
        // failing test ends instead of waiting forever.
        if (!steps.empty() && steps.front()(modal)) {
            steps.pop_front();
            clock.restart();
        } else if (clock.elapsed() > Patience && !modal->inherits("CNewGameDlg") &&
                   !modal->inherits("CSpectatorDlg")) {
            ADD_FAILURE() << "no step for " << modal->metaObject()->className();
            Queue(modal, "reject");
            clock.restart();
        }
    }

    QTimer timer;
    QElapsedTimer clock;
    std::deque<Step> steps;
};

template <typename Dialog> Dialog* As(QWidget* modal)
{
    return qobject_cast<Dialog*>(modal);
}

// The connect dialog: a name and the TCP/IP connection, then OK.
inline ModalDriver::Step ConnectAs(const QString& name)
{
    return [name](QWidget* modal) {
        auto* dialog = As<CConnectDlg>(modal);
        if (dialog == nullptr)
            return false;
        dialog->findChild<QLineEdit*>("control1000")->setText(name);
        auto* list = dialog->findChild<QListWidget*>("control1004");
        const auto found =
            list->findItems(QStringLiteral("Internet TCP/IP Connection"), Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.front());
        Queue(dialog, "accept");
        return true;
    };
}

inline ModalDriver::Step Click(const char* dialogClass, const char* buttonName)
{
    return [dialogClass, buttonName](QWidget* modal) {
        if (!modal->inherits(dialogClass))
            return false;
        auto* button = modal->findChild<QPushButton*>(buttonName);
        if (button == nullptr || !button->isEnabled())
            return false;
        Queue(button, "click");
        return true;
    };
}

inline ModalDriver::Step AnswerAddress(const std::string& address)
{
    return [address](QWidget* modal) {
        auto* dialog = As<CAddressDlg>(modal);
        if (dialog == nullptr)
            return false;
        dialog->findChild<QLineEdit*>("address")->setText(QString::fromStdString(address));
        Queue(dialog, "accept");
        return true;
    };
}

inline ModalDriver::Step AcceptCreate(const QString& gameName = QStringLiteral("Friday game"))
{
    return [gameName](QWidget* modal) {
        auto* dialog = As<CCreateGameDlg>(modal);
        if (dialog == nullptr)
            return false;
        dialog->findChild<QLineEdit*>("control1007")->setText(gameName);
        Queue(dialog, "accept");
        return true;
    };
}

class MultiplayerWindowTest : public ::testing::Test
{
protected:
    MultiplayerWindowTest() { fixture.UseFastBoard(); }

    CReversiDlg& NewWindow(const SessionConfig& config = LoopbackSessionConfig())
    {
        auto& window = windows.emplace_back(std::make_unique<CReversiDlg>());
        window->SetNetSession(std::make_unique<CNetSession>(config));
        window->OpenAsMainWindow();
        return *window;
    }

    // Runs "Start multiplayer game..." with the wizard driven by `driver`,
    // and waits until the command has returned.
    bool StartMultiplayer(CReversiDlg& window, ModalDriver& driver)
    {
        bool returned = false;
        QTimer::singleShot(0, &window, [&window, &returned] {
            window.OnCommand(ID_MULTI_START);
            returned = true;
        });
        return Eventually([&] { return returned; }) && driver.Finished();
    }

    CReversiDlg& Host(const QString& name = QStringLiteral("Anna"),
                      const QString& gameName = QStringLiteral("Friday game"),
                      const SessionConfig& config = LoopbackSessionConfig())
    {
        CReversiDlg& host = NewWindow(config);
        host.ServerDefaults().allowSpectators = 1;
        ModalDriver driver;
        driver.Add(ConnectAs(name));
        driver.Add(Click("CGamesDlg", "control1003"));
        driver.Add(AcceptCreate(gameName));
        EXPECT_TRUE(StartMultiplayer(host, driver));
        EXPECT_NE(host.NewGameWindow(), nullptr);
        if (!host.NetSession().HostAddresses().empty())
            hostAddress = host.NetSession().HostAddresses().back();
        return host;
    }

    // Searches, gives the host's address and joins the game found; `before`
    // sets up the window's single-play choices first.
    CReversiDlg& Join(const QString& name, const std::function<void(CReversiDlg&)>& before = {})
    {
        CReversiDlg& window = NewWindow();
        if (before)
            before(window);
        ModalDriver driver;
        driver.Add(ConnectAs(name));
        driver.Add(Click("CGamesDlg", "control1013"));
        driver.Add(AnswerAddress(hostAddress));
        driver.Add(Click("CGamesDlg", "control1002"));
        EXPECT_TRUE(StartMultiplayer(window, driver));
        return window;
    }

    static void Tick(CReversiDlg& window, bool ready)
    {
        CNewGameDlg* dialog = window.NewGameWindow();
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QCheckBox*>(window.IsHost() ? "control1019" : "control1020");
        if (box->isChecked() != ready)
            box->click();
    }

    static bool Idle(CReversiDlg& window) { return !window.BoardView()->IsAnimating(); }

    // Clicks the first legal move of the side to move until the game ends,
    // each move followed by every other window; answers how many were made.
    static int PlayToTheEnd(CReversiDlg& host, CReversiDlg& player,
                            CReversiDlg* spectator = nullptr)
    {
        int moves = 0;
        while (moves < 80) {
            CReversiDlg& mover = host.Game().board.sideToMove == host.OwnColour() ? host : player;
            const MoveList legal = ListMovesReadingOrder(mover.Game().board);
            if (legal.count == 0)
                break;
            ClickSquare(mover, legal.moves[0].x, legal.moves[0].y);
            ++moves;
            const bool followed = Eventually([&] {
                return Idle(host) && Idle(player) && player.Game().board == host.Game().board &&
                       (!spectator ||
                        (Idle(*spectator) && spectator->Game().board == host.Game().board));
            });
            if (!followed) {
                ADD_FAILURE() << "move " << moves << " was not followed";
                break;
            }
        }
        return moves;
    }

    // Host and player ready, the host starts.
    void StartGame(CReversiDlg& host, CReversiDlg& player)
    {
        ASSERT_TRUE(Eventually(
            [&] { return host.NewGameWindow() && host.NewGameWindow()->RowName(2) == "Bert"; }));
        Tick(host, true);
        Tick(player, true);
        ASSERT_TRUE(Eventually([&] { return host.NewGameWindow()->StartEnabled(); }));
        QTest::mouseClick(host.NewGameWindow()->findChild<QPushButton*>("control1"),
                          Qt::LeftButton);
        ASSERT_TRUE(Eventually([&] {
            return player.NewGameWindow() == nullptr && player.IsMultiplayerRunning() &&
                   player.Game().board == host.Game().board;
        }));
    }

    WindowFixture fixture;
    std::list<std::unique_ptr<CReversiDlg>> windows;
    std::string hostAddress;
};
