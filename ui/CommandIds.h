#pragma once

// The numbers of the main window's commands, kept as the game numbered them:
// menu items, accelerators and the system menu's About item use them.
enum CommandId : int
{
    ID_APP_ABOUT_SYSTEM = 16,
    ID_HELP_CONTENTS = 32771,
    ID_APP_ABOUT = 32773,
    ID_GAME_NEW = 32774,
    ID_GAME_SAVE = 32775,
    ID_GAME_LOAD = 32776,
    ID_GAME_DEMO = 32777,
    ID_GAME_EXIT = 32778,
    ID_LEVEL_1 = 32779, // levels 1..9 are 32779..32787, i.e. 32778 + level
    ID_LEVEL_9 = 32787,
    ID_START_RANDOM = 32789,
    ID_START_COMPUTER = 32790,
    ID_START_YOU = 32791,
    ID_COLOUR_BLACK = 32792,
    ID_COLOUR_WHITE = 32793,
    ID_OPTION_SHOWMOVES = 32794,
    ID_OPTION_MARKLAST = 32795,
    ID_OPTION_SOUND = 32796,
    ID_HELP_CREDITS = 32797,
    ID_OPTION_ALTSTART = 32798,
    ID_GAME_STATISTICS = 32799,
    ID_MULTI_START = 32800,
    ID_MULTI_DISCONNECT = 32802,
    ID_MULTI_CHAT = 32806,
    ID_OPTION_PREFERENCES = 32807,
    ID_GAME_UNDO = 32812,
    // Recording and replaying demo files; the game's own menus had no such items.
    ID_GAME_RECORD = 32813,
    ID_GAME_REPLAY = 32814,
    // Additions of our own: the hint and the choice of opponent.
    ID_GAME_HINT = 32815,
    ID_OPPONENT_COMPUTER = 32816,
    ID_OPPONENT_PERSON = 32817,
};

// The three menus: playing the computer, taking part in another copy's
// multiplayer game, hosting one.
enum MenuId : int
{
    IDR_MENU_SINGLE = 129,
    IDR_MENU_JOINED = 163,
    IDR_MENU_HOST = 164,
};

// Timers of the main window.
enum TimerId : int
{
    TIMER_COMPUTER_MOVE = 500,
    TIMER_CLOCK = 501,
    TIMER_REPLAY = 502,
};
