#pragma once

#include "Game/GameBoard.h"

#include <QLoggingCategory>
#include <QString>

// Every move played and every position taken over, each with the board and
// its digest, so that two copies of a network game that disagree can be
// compared line by line: QT_LOGGING_RULES="discora.game.info=true" prints it
// on standard error. Off below warnings by default.
Q_DECLARE_LOGGING_CATEGORY(lcGame)

// "move 5 White (Bert) D3 board <position text> digest <16 hex digits>";
// number counts the moves of the game, 1 for the first.
void LogGameMove(int number, int side, const QString& who, Move square, const GameBoard& board);
// "<event> board <position text> digest <16 hex digits>"
void LogGamePosition(const QString& event, const GameBoard& board);
// "game over: Black 40, White 24"
void LogGameOver(int blackDiscs, int whiteDiscs);
