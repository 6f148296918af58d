/*
 * Reads bytes with ReadDemoFile and aborts the process when the result breaks the reader's
 * promises. A refused file must carry no demo. An accepted one needs a move count of 0 to
 * MaxGameMoves, a first side of 0 or 1 and a valid final board. Its encoding must also read back
 * to the same moves, start and final board. Returns whether the file was accepted, so the corpus
 * replay can count the sound games.
 */
#include "DemoReaderExercise.h"

#include "record/DemoFile.h"

#include <cstdlib>
#include <span>

bool ExerciseDemoReader(const std::uint8_t* data, std::size_t size)
{
    const DemoReadResult read = ReadDemoFile(std::span<const std::uint8_t>(data, size));
    if (!read.check.ok()) {
        // A refused read that still carries a demo aborts.
        if (read.demo)
            std::abort();
        return false;
    }
    const DemoFile& demo = *read.demo;
    if (demo.record.moveCount < 0 || demo.record.moveCount > MaxGameMoves ||
        (demo.record.firstSide != 0 && demo.record.firstSide != 1) ||
        !IsValidBoard(read.check.finalBoard))
        std::abort();
    // Texts may come back shorter (old 8-bit text grows as UTF-8), the game never.
    const DemoReadResult again = ReadDemoFile(EncodeDemoFile(demo));
    // Only the record, the start and the final board are compared after re-encoding; texts are
    // left out of the comparison.
    if (!again.demo || again.demo->record != demo.record ||
        again.demo->alternativeStart != demo.alternativeStart ||
        again.check.finalBoard != read.check.finalBoard)
        std::abort();
    return true;
}
