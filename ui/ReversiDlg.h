#pragma once

#include "Game/Game.h"
#include "net/NetWindow.h"
#include "settings/Opponent.h"
#include "settings/Options.h"
#include "settings/PlayerData.h"
#include "settings/ServerSetup.h"
#include "ui/chat/ChatHost.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBoardView;
class CChatDlg;
class CDigitClock;
class CDigitCounter;
class CDirectSound;
class CGameStatusBar;
class CMainMenu;
class CMoveAnnouncer;
class CNameLabel;
class CNetSession;
class CNewGameDlg;
class CSpectatorDlg;
class CTurnAnimation;
class QLabel;
class QShortcut;
class QTimer;

// The program's one main window: the board, the two players' displays and the
// status bar under a menu bar. It owns every long-lived object of the game,
// turns menu commands, keys and clicks into actions, and runs the game flow
// (the game controller half, in GameController.cpp).
class CReversiDlg : public QDialog, public CChatHost, public CNetWindow
{
    Q_OBJECT
public:
    // The client area below the menu bar, whatever the stored placement says.
    static constexpr int ClientWidth = 421;
    static constexpr int ClientHeight = 505;
    // One move of a recorded game a second: time to follow each turn.
    static constexpr int ReplayPeriodMs = 1000;

    explicit CReversiDlg(QWidget* parent = nullptr);
    ~CReversiDlg() override;

    // True when the window ended because it could not start (no board picture).
    bool EndedByFailure() const { return failedToStart; }
    // Shows the window as the program runs it: modeless, so that only the
    // boxes and dialogs it opens count as modal, with the application's event
    // loop. The program and every window test open it through here.
    void OpenAsMainWindow();
    // Opens the window and runs the application's event loop until the
    // window ends; the program's whole life.
    void RunUntilClosed();

    // Commands, by the game's numbers (ui/CommandIds.h).
    void OnCommand(int commandId);
    // Whether an accelerator for the command goes through: a disabled item of
    // the current menu stops it.
    bool IsCommandAllowed(int commandId) const;

    // Operations other parts of the program call.
    void SetSkillLevel(int level, bool byUser);
    void UpdatePossibleMoves(bool show);
    void ToggleShowMoves();
    void ToggleMarkLast();
    void ToggleSound();
    void ToggleAltStartPos();
    bool LoadOptions();
    bool SaveOptions();
    void UpdatePlayerNames();

    // The game controller.
    void StartNewGame() override;
    void OnMove(int x, int y);
    // A left click at `point` of the client area (below the menu bar).
    void OnBoardClick(QPoint point);
    // A key before the window's own handling; true when it was consumed.
    // `keypad` marks keys of the numeric keypad.
    bool OnKeyDown(int key, bool keypad = false);
    void OnTimer(int timerId);
    void HandleGameResult(int winnerSide, bool isDraw);
    void ShowGameOver();
    void ToggleComputerVsComputer();
    void LoadGame();
    void SaveGame();

    // Multiplayer entry points, called by the session and its dialogs.
    bool SendMove(int x, int y) override;
    bool SendChatText(const std::string& text) override;
    ServerVersion LastServerVersion() const override;
    void FinishMultiplayerSetup(int result);
    void FinishSpectatorSetup(int result);
    void Disconnect();
    // A chat line from the network: opens the chat window and shows it.
    void ReceiveChat(const std::string& text) override;
    bool IsHost() const override;
    bool IsSpectator() const override;
    // The window's network session; a test may put in one with its own ports.
    CNetSession& NetSession() { return *net; }
    void SetNetSession(std::unique_ptr<CNetSession> session);
    // The multiplayer windows while they are open, else null.
    CNewGameDlg* NewGameWindow() const { return newGameDlg; }
    CSpectatorDlg* SpectatorWindow() const { return spectatorDlg; }

    // The network session's view of the window (ReversiDlgNetwork.cpp).
    bool ReadyForMessages() const override;
    GameBoard CurrentBoard() const override { return game.board; }
    // The colour of the game in play; a colour chosen during a game counts
    // from the next one.
    int OwnColour() const override { return game.humanSide; }
    bool AltStartPos() const override { return options.altStartPos != 0; }
    bool PlayRemoteMove(int x, int y) override;
    void SetClockOfSide(int side, const std::string& text) override;
    void StartHostedGame(bool altStartPos, int firstSide, int ownColour) override;
    void StartSpectating(bool altStartPos, int hostColour) override;
    void ReplacePosition(const GameBoard& board) override;
    void RefreshPlayerNames() override { UpdatePlayerNames(); }
    void LeaveMultiplayerGame() override;
    void OnSessionLost() override;
    void RefreshOnlinePlayers() override;
    void Beep() override;
    bool NewGameDialogOpen() const override { return newGameDlg != nullptr; }
    void NewGameParticipantArrived(const std::string& name, uint32_t kind) override;
    void NewGameHelloReceived(const std::string& name) override;
    void NewGameReadyReceived(const std::string& name, bool ready) override;
    void NewGameStarting() override;
    void CancelSetupWindow() override;
    void WatchInsteadOfPlaying() override;
    void SpectatorStatus(const std::string& text) override;
    void SpectatorDone() override;
    int RunMultiplayerWizard(CNetSession& session) override;
    HRESULT RunLobbyStatus(bool waitingForLobby,
                           const std::function<std::optional<HRESULT>()>& poll) override;
    std::optional<std::string> PromptForAddress() override;

    // The chat console's view of the window.
    bool IsMultiplayerRunning() const override;
    bool CanLocalPlayerMove() const override;
    std::string ChatName() const override;
    void ConnectMultiplayer() override;
    void DisconnectMultiplayer() override;
    void ExitProgram() override;
    void ShowCredits() override;
    void PlayLocalMove(int x, int y) override;

    // The game session, the profile and the settings the window holds.
    CGame& Game() { return game; }
    CPlayerData& Profile() { return playerData; }
    ServerSetup& ServerDefaults() { return serverSetup; }
    bool SoundOn() const { return options.sound != 0; }

    // What the player sees, for the window's tests and the other windows.
    // The square the hint marks, or (-1, -1).
    Move HintShown() const;
    // What the screen reader was told last.
    QString LastAnnouncement() const;
    CMainMenu* CurrentMenu() const { return currentMenu; }
    CMainMenu* Menu(int menuId) const;
    CBoardView* BoardView() const { return boardView; }
    CGameStatusBar* StatusBar() const { return statusBar; }
    QString StatusText(int part) const;
    QString CounterText(int side) const;
    QString ClockText(int side) const;
    QString NameText(int side) const;
    bool TurnAnimationPlaying(int side) const;
    bool IsReplaying() const { return replayActive; }
    QWidget* ClientArea() const { return client; }

    // The clock in whole seconds of wall-clock time; tests may set their own.
    void SetClockSource(std::function<int64_t()> source) { nowSeconds = std::move(source); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

public:
    // Hiding the window while another window stands in for it (the credits)
    // must not end its modal run.
    void setVisible(bool visible) override;

private:
    // Creation and initialisation (ReversiDlg.cpp).
    void CreateControls();
    void PlaceWindow();
    bool InitDialog();
    void OnDestroy();
    void CreateAccelerators();

    // Menus (ReversiDlgMenus.cpp).
    void SetMenu(int menuId);
    void RefreshOptionChecks(bool withAltStart);
    void EnableGameItem(int commandId, bool enabled);

    // Commands (ReversiDlgCommands.cpp).
    void OnWhoStarts(int value);
    void OnYourColour(int colour);
    void OnUndo();
    void OnStatistics();
    void OnExit();
    void OnStartMultiplayer();
    void OnHelpContents();
    void OnCredits();
    void OnAbout();
    void OnPreferences();
    void OnChat();
    CChatDlg& ChatWindow();
    void ResetOptionsToDefaults();
    bool ConfirmEndHosting();
    void ReturnToSinglePlay();

    // Two people at one machine (ReversiDlgTwoPlayers.cpp).
    void OnOpponent(bool person);
    void RefreshOpponentChecks();
    // Between two people the side to move is always the one at the board.
    void FollowTheTurn();
    std::string SecondPlayerName() const;

    // What a screen reader is told (ReversiDlgAccessible.cpp).
    QString DescribeSquare(int x, int y) const;
    // A square chosen by click, key or assistive technology.
    void OnSquareChosen(int x, int y);
    void AnnounceMove(int mover, int x, int y);
    void RefreshAccessibleTexts();

    // The hint (ReversiDlgHint.cpp).
    bool HintAvailable() const;
    void OnHint();
    // Timer 500's part: shows a hint the worker has found and keeps the
    // command's item in step with the game.
    void TakeHint();
    void DropHint();

    // Recorded games (ReversiDlgDemo.cpp).
    void RefreshRecordCheck();
    void OnRecordNextGame();
    void OnReplayRecordedGame();
    void StepReplay();
    void StopReplay();

    // Multiplayer (ReversiDlgMultiplayer.cpp, ReversiDlgNetwork.cpp).
    void StartMultiplayerGame();
    void OpenNewGameWindow();
    void OpenSpectatorWindow();
    // While a new-game or spectator window is open only the main window is
    // disabled: the window itself and the chat console stay usable.
    void BlockForSetupWindow(QDialog* setupWindow);
    void UnblockAfterSetupWindow();
    void UpdateBoardPointer();
    std::string NetLocalName() const;
    std::string NetOpponentName() const;

    // Controller helpers (GameController.cpp).
    // The board and displays of a new game; a replay under way keeps the
    // position it has set up.
    void SetUpNewGame();
    void PushDisplays();
    void RepaintWindow();
    void ShowTurnText();
    void OfferRecording();
    void PlayTurnIndicator(int side);
    void StopTurnIndicators();
    void RefreshClockTexts();
    bool ComputerToMove() const;
    QString SideName(int side) const;
    int64_t Now() const;

    CGame game;
    CPlayerData playerData;
    ServerSetup serverSetup;
    OptionFlags options;

    CMainMenu* menu129 = nullptr;
    CMainMenu* menu163 = nullptr;
    CMainMenu* menu164 = nullptr;
    CMainMenu* currentMenu = nullptr;
    QWidget* client = nullptr;
    CBoardView* boardView = nullptr;
    CMoveAnnouncer* announcer = nullptr;
    CDigitCounter* whiteCounter = nullptr;
    CDigitCounter* blackCounter = nullptr;
    CDigitClock* whiteClock = nullptr;
    CDigitClock* blackClock = nullptr;
    CTurnAnimation* whiteAnimation = nullptr;
    CTurnAnimation* blackAnimation = nullptr;
    CNameLabel* whiteName = nullptr;
    CNameLabel* blackName = nullptr;
    CGameStatusBar* statusBar = nullptr;
    QTimer* computerMoveTimer = nullptr;
    QTimer* clockTimer = nullptr;
    QTimer* replayTimer = nullptr;

    std::unique_ptr<CDirectSound> turnOverSound;
    std::unique_ptr<CDirectSound> noGoSound;
    std::unique_ptr<CDirectSound> winSound;
    std::unique_ptr<CDirectSound> loseSound;
    bool soundAvailable = false;

    std::unique_ptr<CNetSession> net;
    QTimer* netTimer = nullptr;
    CNewGameDlg* newGameDlg = nullptr;
    CSpectatorDlg* spectatorDlg = nullptr;
    CChatDlg* chatDlg = nullptr;

    // Controller state.
    int32_t yourColour = 0;
    int32_t whoStarts = 0;
    // A network game sets the colour, the first side and the start position
    // from the host; the player's own choices come back with single play.
    struct SinglePlayChoices
    {
        int32_t yourColour;
        int32_t whoStarts;
        int32_t altStartPos;
    };
    std::optional<SinglePlayChoices> singlePlayChoices;
    bool multiplayerActive = false;
    bool computerVsComputer = false;
    bool gameOver = true;
    bool statsExcluded = false;
    bool levelOfferPending = false;
    bool recordNextGame = false;
    bool replayActive = false;
    OpponentChoice opponent;
    // The last move played in the game shown, for the screen reader.
    Move lastPlayed{-1, -1};
    // The game in progress is played by two people at this machine.
    bool twoPlayersGame = false;
    int64_t blackTotal = 0;
    int64_t whiteTotal = 0;
    int64_t blackDisplay = 0;
    int64_t whiteDisplay = 0;
    int64_t turnStart = 0;
    std::string blackClockText = "00:00";
    std::string whiteClockText = "00:00";

    std::function<int64_t()> nowSeconds;
    bool destroyed = false;
    // Set by the preferences' reset: the stored placement is gone and the
    // next start takes the default one, so the old one is not written back.
    bool placementReset = false;
    bool failedToStart = false;
    bool standingAside = false;
};
