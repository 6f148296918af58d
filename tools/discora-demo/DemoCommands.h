#pragma once

#include "Game/DemoRecord.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace DemoCommands {

// A move list in the notation players exchange games in: squares one after
// the other, column a-h then row 1-8 ("f5d6c3"); upper case, blanks and
// commas between squares are accepted.
struct ParsedMoves
{
    std::vector<Move> moves;
    // When the list is not readable: what is wrong, naming the move.
    std::string error;
};
ParsedMoves ParseMoveList(std::string_view text);

// The moves of the record in that notation, lower case, without separators.
std::string MoveListText(const DemoRecord& record);

// Runs the tool with its arguments (args[0] is the program name); the demo
// file written by "make" goes to `out`. Returns the exit code.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         bool outIsTerminal);

} // namespace DemoCommands
