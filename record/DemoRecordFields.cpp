/*
 * Packs a DemoRecord into its 524-byte block and back. The move count sits at 0, each pair's x and
 * y at 4+8i and 8+8i, the first side at 516 and the playback index at 520.
 */
#include "record/DemoRecordFields.h"

#include "settings/RecordFields.h"

void EncodeDemoRecord(const DemoRecord& demo, std::span<uint8_t, DemoRecordSize> block)
{
    PutInt32(block, 0, demo.moveCount);
    for (std::size_t i = 0; i < demo.moves.size(); ++i) {
        PutInt32(block, 4 + 8 * i, demo.moves[i].x);
        PutInt32(block, 8 + 8 * i, demo.moves[i].y);
    }
    PutInt32(block, 516, demo.firstSide);
    PutInt32(block, 520, demo.playbackIndex);
}

DemoRecord DecodeDemoRecord(std::span<const uint8_t, DemoRecordSize> block)
{
    DemoRecord demo;
    demo.moveCount = GetInt32(block, 0);
    // Every pair is read, including those past moveCount; nothing is checked here.
    for (std::size_t i = 0; i < demo.moves.size(); ++i)
        demo.moves[i] = {GetInt32(block, 4 + 8 * i), GetInt32(block, 8 + 8 * i)};
    demo.firstSide = GetInt32(block, 516);
    demo.playbackIndex = GetInt32(block, 520);
    return demo;
}
