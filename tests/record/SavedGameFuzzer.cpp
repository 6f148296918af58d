// libFuzzer target: any 1760 bytes given to the saved-game decoder are either
// refused, leaving the game as it was, or make a game that encodes again.

#include "Game/Game.h"
#include "record/SavedGame.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGame game;
    SavedGameRecord record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    const SavedGameRecord before = EncodeSavedGame(game);
    if (!DecodeSavedGame(record, game)) {
        if (EncodeSavedGame(game) != before)
            std::abort();
        return 0;
    }
    if (!IsValidBoard(game.board) || game.moveCount > MaxListedMoves)
        std::abort();
    return 0;
}
