#pragma once

#include "Game/GameBoard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

// A board from its 64-character text and side ("X" or "O"); a malformed text
// fails the test that wrote it.
inline GameBoard Position(std::string_view text)
{
    auto board = ParsePosition(text);
    EXPECT_TRUE(board.has_value()) << text;
    return board.value_or(GameBoard{});
}

// A position text from eight rows of eight characters and the side to move.
inline std::string Rows(std::initializer_list<std::string_view> rows, char side)
{
    std::string text;
    for (auto row : rows)
        text += row;
    return text + " " + side;
}
