/*
 * Drives the Reversi engine from the command line. `Main` takes the command from `argv[1]` and
 * hands the remaining words to `Best`, `Vectors`, `Perft` or `SelfPlay`. It turns any
 * `std::exception` they throw into a failure message. `Best` and `Vectors` parse 66-character
 * positions with `ParsePosition` and search each one with a fresh engine through `RunSearch`.
 * `Perft` counts from the normal start position, and `SelfPlay` plays a whole game with both sides
 * searched. Bad input leaves through `Fail`, which prints one line and returns `ExitBadInput`; a
 * position with no legal move returns `ExitNoMove`.
 */
#include "EngineCommands.h"

#include "Game/GameBoard.h"
#include "engine/Perft.h"
#include "engine/ReversiEngine.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

namespace EngineCommands {

namespace {

constexpr const char* Usage =
    "usage: discora-engine COMMAND ARGS\n"
    "  best DEPTH TIEBREAK \"POSITION\"      the engine's move and score (DEPTH 1-9, "
    "TIEBREAK 0 or 1)\n"
    "  vectors FILE DEPTHS TIEBREAKS       one vector line per position, depth and tie-break\n"
    "                                      (DEPTHS like 1-7 or 8,9; TIEBREAKS like 0,1)\n"
    "  perft DEPTH                         move-sequence counts from the start, depths 1 to "
    "DEPTH (1-12)\n"
    "  selfplay LEVEL                      a computer-against-computer game at LEVEL (1-9)\n"
    "A POSITION is 64 cells in reading order (A1, B1, ..., H8) of '-', 'X' (black) or 'O'\n"
    "(white), a blank, and X or O for the side to move.\n";

// The longest line `Vectors` accepts; a well-formed position is 66 characters.
constexpr size_t MaxLineLength = 256;
constexpr int MaxSearchDepth = 9;
constexpr int MaxPerftDepth = 12;

// Echoes a piece of user input safely inside a one-line message.
std::string Quote(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, 80))
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > 80)
        shown += "...";
    return "'" + shown + "'";
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "discora-engine: " << message << "\n";
    return ExitBadInput;
}

// Accepts only 1 to 3 digits, so the value is at most 999 and cannot overflow. There is no sign,
// and "07" reads as 7. A value outside min..max, such as "10" for a depth, gives nullopt.
std::optional<int> ParseNumber(std::string_view text, int min, int max)
{
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// "1-7", "8,9", "1-3,5": every number in min..max, in the order given.
std::optional<std::vector<int>> ParseList(std::string_view text, int min, int max)
{
    std::vector<int> values;
    if (text.empty())
        return std::nullopt;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const size_t dash = item.find('-');
        const auto first = ParseNumber(item.substr(0, dash), min, max);
        const auto last =
            dash == std::string_view::npos ? first : ParseNumber(item.substr(dash + 1), min, max);
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int v = *first; v <= *last; ++v)
            values.push_back(v);
        if (comma == std::string_view::npos)
            return values;
        text.remove_prefix(comma + 1);
    }
}

// What is wrong with a position text, for the error message.
std::string PositionProblem(std::string_view text)
{
    if (text.size() != 66)
        return "a position is 64 cells, a blank and X or O (66 characters), this one has " +
               std::to_string(text.size());
    for (size_t i = 0; i < 64; ++i) {
        if (text[i] != '-' && text[i] != 'X' && text[i] != 'O')
            return "cell " + SquareName(Move{static_cast<int>(i % 8), static_cast<int>(i / 8)}) +
                   " is " + Quote(text.substr(i, 1)) + "; cells are '-', 'X' or 'O'";
    }
    if (text[64] != ' ')
        return "the cells must be followed by a blank";
    return "the side to move must be X or O, not " + Quote(text.substr(65, 1));
}

// Any side other than `BlackSide` is named White.
const char* SideName(int side)
{
    return side == BlackSide ? "Black" : "White";
}

struct SearchResult
{
    // Stays at {-1,-1} unless the search sets it.
    Move move{-1, -1};
    Score score;
    uint64_t nodes = 0;
    long long ms = 0;
};

// A new engine is made for each call, so `NodeCount` covers this search only. The time covers the
// `Search` call alone. `tieBreak` is copied into `swapSecondaryKeys`.
SearchResult RunSearch(const GameBoard& board, int depth, int tieBreak)
{
    CReversiEngine engine;
    engine.swapSecondaryKeys = tieBreak;
    SearchResult result;
    const auto start = std::chrono::steady_clock::now();
    engine.Search(board, 0, 0, depth, true, true, ScoreFloor, ScoreCeiling, result.move,
                  result.score);
    result.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
    result.nodes = engine.NodeCount();
    return result;
}

// Prints the three score parts as "stable,mobility,discs".
std::string ScoreText(const Score& score)
{
    return std::to_string(score.stable) + "," + std::to_string(score.mobility) + "," +
           std::to_string(score.discs);
}

enum class LineRead
{
    Line,
    TooLong,
    End,
};

// One line of at most MaxLineLength characters, without its line break.
LineRead ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    char c;
    while (in.get(c)) {
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == MaxLineLength)
            return LineRead::TooLong;
        line += c;
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Prints row 1 at the top. Black discs show as X, white as O, and any other cell as '.'.
void PrintBoard(const GameBoard& board, std::ostream& out)
{
    out << "    A B C D E F G H\n";
    for (int y = 0; y < 8; ++y) {
        out << "  " << y + 1;
        for (int x = 0; x < 8; ++x) {
            const int32_t cell = board.At(x, y);
            out << ' ' << (cell == BlackDisc ? 'X' : cell == WhiteDisc ? 'O' : '.');
        }
        out << "\n";
    }
}

} // namespace

// `args` no longer holds the command, so DEPTH is `args[0]`. The checks run in order: depth,
// tie-break, then position, and the first failure is the one reported.
int Best(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The position may also come as two words (cells, side) when unquoted.
    if (args.size() != 3 && args.size() != 4)
        return Fail(err, "best needs DEPTH TIEBREAK \"POSITION\"");
    const auto depth = ParseNumber(args[0], 1, MaxSearchDepth);
    if (!depth)
        return Fail(err, "depth must be a number from 1 to 9, not " + Quote(args[0]));
    const auto tieBreak = ParseNumber(args[1], 0, 1);
    if (!tieBreak)
        return Fail(err, "tie-break must be 0 or 1, not " + Quote(args[1]));
    // Two words are joined with the blank that quoting would have kept, which rebuilds the
    // 66-character form.
    const std::string text = args.size() == 4 ? args[2] + " " + args[3] : args[2];
    const auto board = ParsePosition(text);
    if (!board)
        return Fail(err, "malformed position: " + PositionProblem(text));

    const MoveList moves = ListMovesColumnOrder(*board);
    if (moves.count == 0) {
        err << "discora-engine: " << SideName(board->sideToMove)
            << " has no legal move in this position\n";
        return ExitNoMove;
    }
    if (moves.count == 1) {
        // As in the game: a single legal move is played without a search.
        out << "move=" << SquareName(moves.moves[0]) << " score=none\n";
        return ExitOk;
    }
    // The search runs only when there are two or more legal moves, so `nodes` and `ms` are printed
    // only then.
    const SearchResult result = RunSearch(*board, *depth, *tieBreak);
    out << "move=" << SquareName(result.move) << " score=" << ScoreText(result.score)
        << " nodes=" << result.nodes << " ms=" << result.ms << "\n";
    return ExitOk;
}

// Writes one line per position, depth and tie-break in the form
// "position|depth|tieBreak|move|stable,mobility,discs". A folder is refused by name first, so the
// message says so instead of an `errno` text.
int Vectors(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 3)
        return Fail(err, "vectors needs FILE DEPTHS TIEBREAKS");
    const auto depths = ParseList(args[1], 1, MaxSearchDepth);
    if (!depths)
        return Fail(err,
                    "depths must be numbers from 1 to 9 like 1-7 or 8,9, not " + Quote(args[1]));
    const auto tieBreaks = ParseList(args[2], 0, 1);
    if (!tieBreaks)
        return Fail(err, "tie-breaks must be 0 or 1 like 0,1, not " + Quote(args[2]));
    std::error_code error;
    if (std::filesystem::is_directory(args[0], error))
        return Fail(err, "cannot read " + Quote(args[0]) + ": it is a folder");
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail(err, "cannot read " + Quote(args[0]) + ": " + std::strerror(errno));

    std::string line;
    // `number` counts every line, blank ones included, so the reported line numbers match the
    // file.
    for (int number = 1;; ++number) {
        const LineRead read = ReadLine(in, line);
        if (read == LineRead::End)
            break;
        const std::string where = Quote(args[0]) + " line " + std::to_string(number);
        if (read == LineRead::TooLong)
            return Fail(err, where + ": line too long for a position");
        // A CR before the LF is dropped, so files with CRLF line ends parse too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto board = ParsePosition(line);
        if (!board)
            return Fail(err, where + ": malformed position: " + PositionProblem(line));
        // One position with no legal move stops the whole run with `ExitNoMove`, and the lines
        // after it are not searched.
        if (ListMovesColumnOrder(*board).count == 0) {
            err << "discora-engine: " << where << ": " << SideName(board->sideToMove)
                << " has no legal move\n";
            return ExitNoMove;
        }
        for (int depth : *depths) {
            for (int tieBreak : *tieBreaks) {
                const SearchResult result = RunSearch(*board, depth, tieBreak);
                out << line << "|" << depth << "|" << tieBreak << "|" << SquareName(result.move)
                    << "|" << ScoreText(result.score) << "\n";
            }
        }
        // Flushed after each position, so the results of a long run appear as they are found.
        out.flush();
    }
    // `bad()` tells a failed read apart from the normal end of the file that ended the loop.
    if (in.bad())
        return Fail(err, "cannot read " + Quote(args[0]) + ": read error");
    return ExitOk;
}

// Each depth from 1 to DEPTH is counted by its own `::Perft` call from the normal start. `::Perft`
// is the engine's global function, not this one.
int Perft(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1)
        return Fail(err, "perft needs DEPTH");
    const auto depth = ParseNumber(args[0], 1, MaxPerftDepth);
    if (!depth)
        return Fail(err, "perft depth must be a number from 1 to 12, not " + Quote(args[0]));
    const GameBoard start = StartPosition(false);
    for (int d = 1; d <= *depth; ++d) {
        out << "depth=" << d << " count=" << ::Perft(start, d) << "\n";
        out.flush();
    }
    return ExitOk;
}

int SelfPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1)
        return Fail(err, "selfplay needs LEVEL");
    const auto level = ParseNumber(args[0], 1, MaxSearchDepth);
    if (!level)
        return Fail(err, "level must be a number from 1 to 9, not " + Quote(args[0]));

    out << "Discora 2001: the computer plays itself at level " << *level << ".\n\n";
    GameBoard board = StartPosition(false);
    PrintBoard(board, out);
    // A side with no move passes, and the sides switch. If the other side cannot move either, the
    // game ends. A single legal move is played without a search.
    for (int turn = 1;; ++turn) {
        MoveList moves = ListMovesColumnOrder(board);
        if (moves.count == 0) {
            board.sideToMove = 1 - board.sideToMove;
            moves = ListMovesColumnOrder(board);
            if (moves.count == 0)
                break;
            // `sideToMove` has already been switched, so `1 - sideToMove` names the side that
            // passed.
            out << "\n" << SideName(1 - board.sideToMove) << " has no legal move and passes.\n";
        }
        Move move = moves.moves[0];
        std::string detail = "only move";
        if (moves.count > 1) {
            // Varied from move to move, as the game does when the computer
            // plays itself.
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            // The tie-break is the parity of the current millisecond count, so it is 0 or 1.
            const int tieBreak = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now).count() & 1);
            const SearchResult result = RunSearch(board, *level, tieBreak);
            move = result.move;
            detail = "score " + ScoreText(result.score) + ", " + std::to_string(result.ms) + " ms";
        }
        // Saved before `ApplyMove`, because the report must name the side that moved.
        const int mover = board.sideToMove;
        ApplyMove(board, move.x, move.y);
        const DiscCounts counts = CountDiscs(board);
        out << "\n"
            << turn << ". " << SideName(mover) << " plays " << SquareName(move) << " (" << detail
            << ")   Black " << counts.black << ", White " << counts.white << "\n";
        PrintBoard(board, out);
        out.flush();
    }
    const DiscCounts counts = CountDiscs(board);
    out << "\nGame over: "
        << (counts.black == counts.white  ? "It's a draw."
            : counts.black > counts.white ? "Black wins."
                                          : "White wins.")
        << " Black " << counts.black << ", White " << counts.white << ".\n";
    return ExitOk;
}

// `argv[0]` is the program and `argv[1]` the command. The remaining words go to each command as
// `args`. A command word that matches no command falls out of the try block to the unknown-command
// failure.
int Main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err)
{
    if (argv.size() < 2)
        return Fail(err, "no command given; commands: best, vectors, perft, selfplay, help");
    const std::string& command = argv[1];
    const std::vector<std::string> args(argv.begin() + 2, argv.end());
    try {
        if (command == "help" || command == "--help" || command == "-h") {
            out << Usage;
            return ExitOk;
        }
        if (command == "best")
            return Best(args, out, err);
        if (command == "vectors")
            return Vectors(args, out, err);
        if (command == "perft")
            return Perft(args, out, err);
        if (command == "selfplay")
            return SelfPlay(args, out, err);
    } catch (const std::exception& e) {
        return Fail(err, std::string("failed: ") + e.what());
    }
    return Fail(err, "unknown command " + Quote(command) +
                         "; commands: best, vectors, perft, selfplay, help");
}

} // namespace EngineCommands
