#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <vector>

// The game's pictures, compiled into the program (made by tools/make-artwork).

constexpr int DigitWidth = 13;
constexpr int DigitHeight = 23;
// The digit picture of a display cell: '0'-'9', ':' and, for anything else, blank.
QPixmap DigitPixmap(char c);
// The same picture drawn four times as large, for cells of another size.
QPixmap LargeDigitPixmap(char c);

// The turn indicator's frames, played first to last, and the time of one frame.
std::vector<QPixmap> TurnAnimationFrames();
constexpr int TurnFrameMilliseconds = 70;

// The status bar's colour icons by the game's numbers.
constexpr int IconBlack = 176;
constexpr int IconWhite = 177;
constexpr int IconSpectator = 178;
QIcon ColourIcon(int iconId);

// The window icon, in every size it was drawn.
QIcon ProgramIcon();
// The pointer over the board.
QCursor BoardPointer();
// The 8 x 8 tile of the window's background.
QPixmap BackgroundPattern();
// The product logo, 64 x 64.
QPixmap ProductLogo();
