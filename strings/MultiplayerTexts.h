#pragma once

// Numbers of the texts of the multiplayer windows, boxes and status lines
// (strings/texts/multiplayer.inc), shared by the session and its windows.

// Connect dialog.
constexpr int IDS_CONNECT_CAPTION = 1600;
constexpr int IDS_PLAYER_NAME_LABEL = 1601;
constexpr int IDS_CONNECTION_TYPE_LABEL = 1602;
constexpr int IDS_OK = 1603;
constexpr int IDS_CANCEL = 1604;
constexpr int IDS_WAIT_FOR_LOBBY = 1605;
constexpr int IDS_ENTER_PLAYER_NAME = 1606;
constexpr int IDS_CONNECT_FAILED = 1607;
constexpr int IDS_TCPIP_CONNECTION = 1608;
// Games dialog.
constexpr int IDS_GAMES_CAPTION = 1610;
constexpr int IDS_SELECT_GAME_LABEL = 1611;
constexpr int IDS_JOIN_BUTTON = 1612;
constexpr int IDS_CREATE_BUTTON = 1613;
constexpr int IDS_CANCEL_BUTTON = 1614;
constexpr int IDS_START_SEARCH = 1615;
constexpr int IDS_SEARCHING = 1616;
constexpr int IDS_LOOKING_FOR_GAMES = 1617;
constexpr int IDS_GAMES_HINT = 1618;
constexpr int IDS_ENUMERATE_FAILED = 1619;
constexpr int IDS_JOIN_FAILED = 1620;
constexpr int IDS_CREATE_FAILED = 1621;
constexpr int IDS_NO_GAMES_TO_JOIN = 1622;
constexpr int IDS_JOIN_AS_SPECTATOR = 1623;
// Create Game dialog.
constexpr int IDS_CREATE_CAPTION = 1625;
constexpr int IDS_GAME_NAME_LABEL = 1626;
constexpr int IDS_USE_PROTOCOL = 1627;
constexpr int IDS_OK_BUTTON = 1628;
// Lobby status dialog.
constexpr int IDS_LOBBY_CAPTION = 1630;
constexpr int IDS_WAITING_FOR_CONNECTION = 1631;
constexpr int IDS_FINDING_GAME = 1632;
// The address prompt of the TCP/IP connection.
constexpr int IDS_ADDRESS_PROMPT = 1635;
// New-game dialog.
constexpr int IDS_NEW_GAME_CAPTION = 1640;
constexpr int IDS_CONNECTED_PLAYERS = 1641;
constexpr int IDS_READY_LABEL = 1642;
constexpr int IDS_ROW1_TEMPLATE = 1643;
constexpr int IDS_ROW2_TEMPLATE = 1644;
constexpr int IDS_NOBODY_AROUND = 1645;
constexpr int IDS_WAITING_FOR_READY = 1646;
constexpr int IDS_WAITING_FOR_HOST = 1647;
constexpr int IDS_READY_TO_PLAY = 1648;
constexpr int IDS_START_GAME_BUTTON = 1649;
constexpr int IDS_FRIENDS_CAN_JOIN = 1650;
// Spectator dialog.
constexpr int IDS_SPECTATOR_CAPTION = 1655;
constexpr int IDS_SPECTATOR_TEXT = 1656;
constexpr int IDS_GETTING_STATUS = 1657;
constexpr int IDS_WAITING_FOR_BOARD = 1658;
constexpr int IDS_SPECTATOR_READY = 1659;
// Boxes and lines of a running session.
constexpr int IDS_PLAYER_LEFT = 1660;
constexpr int IDS_OTHERS_CAN_JOIN = 1661;
constexpr int IDS_NAME_IN_USE = 1662;
constexpr int IDS_UPGRADE_WARNING = 1663;
// The status bar's texts of a game (single play too).
constexpr int IDS_WAITING_TO_MOVE = 1670;
constexpr int IDS_DRAW = 1671;
constexpr int IDS_BLACK_WINS = 1672;
constexpr int IDS_WHITE_WINS = 1673;
constexpr int IDS_NO_MOVE = 1674;
