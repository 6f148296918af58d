/*
 * Reads engine vector files from the data folder into EngineVector records. Each record keeps the
 * raw line for failure messages, along with the parsed board, depth, tie-break, best move and
 * score.
 */
#pragma once

#include "Game/GameBoard.h"
#include "engine/ReversiEngine.h"

#include <fstream>
#include <string>
#include <vector>

// One line of the engine vectors: POSITION|depth|tieBreak|move|stable,mobility,discs.
struct EngineVector
{
    std::string line;
    GameBoard board;
    int depth = 0;
    int tieBreak = 0;
    Move move;
    Score score;
};

inline std::string EngineDataFile(const std::string& name)
{
    return std::string(DISCORA_ENGINE_DATA_DIR) + "/" + name;
}

// Lines that do not parse come back with depth 0, so a test sees them fail.
inline std::vector<EngineVector> LoadEngineVectors(const std::string& name)
{
    std::vector<EngineVector> vectors;
    std::ifstream in(EngineDataFile(name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        EngineVector v;
        v.line = line;
        // When the line has no bar, substr takes the whole line, and the npos check below marks
        // the line as malformed.
        const auto bar1 = line.find('|');
        const auto board = ParsePosition(line.substr(0, bar1));
        // %2s stores at most two characters and a terminator, so three bytes are enough.
        char moveText[3] = {};
        if (board && bar1 != std::string::npos &&
            std::sscanf(line.c_str() + bar1, "|%d|%d|%2s|%d,%d,%d", &v.depth, &v.tieBreak, moveText,
                        &v.score.stable, &v.score.mobility, &v.score.discs) == 6) {
            v.board = *board;
            if (const auto move = ParseSquare(moveText))
                v.move = *move;
            else
                v.depth = 0;
        } else {
            v.depth = 0;
        }
        vectors.push_back(v);
    }
    return vectors;
}
