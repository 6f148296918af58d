#pragma once

#include <string>

class CGame;
class QWidget;
struct DemoFile;

// Recording and replaying whole games through demo files: the window's side
// of it, with its dialogs and messages.

// At the end of a game: does nothing unless the game was recorded; otherwise
// stops recording, shows "Save recorded game" and writes the file. A failed
// write shows "Failed to save demo." and leaves the game as it was.
void SaveRecordedGame(CGame& game, QWidget* parent);

enum class DemoLoad
{
    Unchanged, // no file chosen, or it could not be read or was refused
    Declined,  // the player did not want to play it: a fresh game is set up
    Loaded,    // the start position and the moves are ready to be replayed
};

// Asks for a file, checks it whole (a refused file changes nothing), asks
// whether to play it and sets up its start position and first side.
DemoLoad LoadRecordedGame(CGame& game, QWidget* parent);

// "Do you want to play the following Demo?" with the file's texts.
std::string DemoQuestionText(const DemoFile& demo);
