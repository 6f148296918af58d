#pragma once

#include "net/session/LogText.h"

#include <QLoggingCategory>

// What the game's network session does, for whoever needs to see why a game
// did not come together: QT_LOGGING_RULES="discora.net.info=true" prints it
// on standard error. Off below warnings by default. Names and other text from
// peers go in through LogText or LogPlayer.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
