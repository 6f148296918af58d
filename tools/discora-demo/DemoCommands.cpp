/*
 * Runs the demo tool's "show" and "make" commands on argument vectors and streams. `Main` picks
 * the command from `args[1]`. `Show` reads and checks a file with `ReadDemoFileAt`, then prints
 * its texts through `Printable` along with the move list and the final disc count. `Make` gathers
 * the text options and one move list, checks that every move is legal with `CheckDemoRecord`, and
 * writes the `EncodeDemoFile` bytes to `out`. Exit codes are 0 on success, 1 for unreadable data,
 * illegal moves or a failed write, and 2 for wrong usage or a terminal as output.
 */
#include "DemoCommands.h"

#include "Game/GameBoard.h"
#include "record/DemoFile.h"
#include "record/DemoFileIo.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace DemoCommands {

namespace {

// Printed to `out` for the help commands and exit 0. Every usage error prints it to `err` and
// returns 2.
constexpr const char* Usage =
    "usage: discora-demo show FILE\n"
    "       discora-demo make [--title T] [--credits C] [--comment X]\n"
    "                         [--alternative] MOVES > FILE\n"
    "\n"
    "show  prints the title, credits, comment, start position, first\n"
    "      side, the moves and the final score of a recorded game.\n"
    "make  writes the demo file of the game MOVES, a move list such as\n"
    "      \"f5d6c3d3c4\" (Black moves first); --alternative starts from\n"
    "      the alternative starting position.\n"
    "\n"
    "Files are refused, and move lists checked, as the game does: a\n"
    "demo file is 1197 bytes and every move in it must be legal.\n";

// A square as move lists write it: "f5".
std::string LowerSquare(Move move)
{
    // Lower-cases whatever `SquareName` returns, so a name such as "F5" becomes "f5", as in the
    // move lists.
    std::string name = SquareName(move);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Texts of a file are shown on a terminal: control characters, which could
// move the cursor or recolour the screen, are shown as '?' - the C0 ones,
// DEL, and the C1 ones (U+0080 to U+009F, such as the one-character CSI).
// The texts are UTF-8 once read. `keepLines` keeps the comment's line breaks.
std::string Printable(std::string_view text, bool keepLines)
{
    // Worked example: the bytes C2 9B become a single '?' (both bytes are consumed), a tab becomes
    // '?', and "é" (C3 A9) passes through unchanged. A C2 that is not followed by 80..9F is copied
    // as is.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            out += '?';
            ++i;
        } else if ((byte < 0x20 && !(keepLines && c == '\n')) || byte == 0x7F) {
            out += '?';
        } else {
            out += c;
        }
    }
    return out;
}

// Why a file could not be read, as a user can act on it.
std::string ReadFailure(const std::string& path)
{
    // Called only after a read has failed, to name the cause. It tries, in order: a missing path,
    // a folder, some other non-regular file, then `access` with its `errno` text. A status that
    // leaves the type unknown skips the type test so that `access` can explain it. A file that
    // looks readable falls to the last message.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (std::filesystem::is_directory(status))
        return "it is a folder";
    if (status.type() != std::filesystem::file_type::unknown &&
        !std::filesystem::is_regular_file(status))
        return "it is not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    if (error)
        return error.message();
    return "it could not be read whole";
}

// A move list in the notation players exchange games in: squares one after
// the other, column a-h then row 1-8 ("f5d6c3"); upper case, blanks and
// commas between squares are accepted.
struct ParsedMoves
{
    std::vector<Move> moves;
    // When the list is not readable: what is wrong, naming the move.
    std::string error;
};

// Each square takes exactly two characters, and separators are skipped only before a square
// starts. For example, "f5, D6" gives f5 then d6, while "f5x9" fails as move 2 "x9". On failure
// `moves` is cleared, so a caller gets either an error or moves, never both.
ParsedMoves ParseMoveList(std::string_view text)
{
    ParsedMoves parsed;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++i;
            continue;
        }
        const std::size_t number = parsed.moves.size() + 1;
        // At the end of the text this holds one character, so a trailing "f" is reported as "f".
        const std::string_view shown = text.substr(i, 2);
        // Only the column letter is upper-cased, so "f5" and "F5" both reach `ParseSquare` as
        // "F5". A missing second character is passed as '\0'.
        const std::string square{static_cast<char>(std::toupper(static_cast<unsigned char>(c))),
                                 i + 1 < text.size() ? text[i + 1] : '\0'};
        const std::optional<Move> move = ParseSquare(square);
        if (!move) {
            parsed.error = "move " + std::to_string(number) + ": \"" + Printable(shown, false) +
                           "\" is not a square a1 to h8";
            parsed.moves.clear();
            return parsed;
        }
        parsed.moves.push_back(*move);
        i += 2;
    }
    return parsed;
}

// The moves of the record in that notation, lower case, without separators.
std::string MoveListText(const DemoRecord& record)
{
    // Stops at `moveCount` or at the size of the array, whichever comes first, so a count stored
    // in a file cannot index past `moves`.
    std::string text;
    for (int i = 0; i < record.moveCount && i < DemoRecordMoves; ++i)
        text += LowerSquare(record.moves[static_cast<std::size_t>(i)]);
    return text;
}

// A file that cannot be read reports the `ReadFailure` reason, and one that fails its check
// reports `DemoFaultText`. Both exit with 1. The score is counted on the `finalBoard` the check
// produced.
int Show(const std::string& path, std::ostream& out, std::ostream& err)
{
    const std::optional<DemoReadResult> read = ReadDemoFileAt(path);
    if (!read) {
        err << "discora-demo: cannot read " << path << ": " << ReadFailure(path) << "\n";
        return 1;
    }
    if (!read->check.ok()) {
        err << "discora-demo: " << path << ": " << DemoFaultText(read->check) << "\n";
        return 1;
    }
    const DemoFile& demo = *read->demo;
    std::string comment = Printable(demo.comment, true);
    // Each line break in the comment gets 10 spaces after it, the width of "Comment:  ", so its
    // later lines line up under the first. The search resumes after the inserted newline.
    for (std::size_t at = comment.find('\n'); at != std::string::npos;
         at = comment.find('\n', at + 1))
        comment.insert(at + 1, "          ");
    const DiscCounts score = CountDiscs(read->check.finalBoard);
    out << "Title:    " << Printable(demo.title, false) << "\n"
        << "Credits:  " << Printable(demo.credits, false) << "\n"
        << "Comment:  " << comment << "\n"
        << "Start:    " << (demo.alternativeStart ? "alternative" : "normal") << "\n"
        << "First:    " << (demo.record.firstSide == BlackSide ? "black" : "white") << "\n"
        << "Moves:    " << MoveListText(demo.record) << " (" << demo.record.moveCount << ")\n"
        << "Score:    black " << score.black << ", white " << score.white << "\n";
    return 0;
}

// `args[0]` and `args[1]` are the program and "make", so options start at index 2. Options may
// come before or after the move list. Each text is measured with `DemoTextSize` against its field
// size and refused with exit 2 if it does not fit.
int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         bool outIsTerminal)
{
    DemoFile demo;
    std::string moves;
    bool haveMoves = false;
    struct TextOption
    {
        const char* name;
        std::string* text;
        std::size_t size;
    };
    // Maps each option name to the field it fills and that field's size limit.
    const TextOption texts[] = {{"--title", &demo.title, DemoTitleSize},
                                {"--credits", &demo.credits, DemoCreditsSize},
                                {"--comment", &demo.comment, DemoCommentSize}};
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--alternative") {
            demo.alternativeStart = true;
            continue;
        }
        const TextOption* option = nullptr;
        for (const TextOption& text : texts)
            if (arg == text.name)
                option = &text;
        if (option != nullptr) {
            if (i + 1 >= args.size()) {
                err << "discora-demo: " << arg << " needs a text\n" << Usage;
                return 2;
            }
            *option->text = args[++i];
            if (DemoTextSize(*option->text) > option->size) {
                err << "discora-demo: the text of " << arg << " is longer than " << option->size
                    << " bytes\n";
                return 2;
            }
            continue;
        }
        // A second bare word means an unquoted list such as d3 c5, so the refusal says to quote
        // it.
        if (haveMoves && !arg.starts_with("--")) {
            err << "discora-demo: the moves are one argument; quote a list with blanks in it, "
                   "as in \"d3 c5\"\n";
            return 2;
        }
        // Any other word starting with "--" is an unknown option.
        if (arg.starts_with("--")) {
            err << Usage;
            return 2;
        }
        moves = arg;
        haveMoves = true;
    }
    if (!haveMoves) {
        err << Usage;
        return 2;
    }

    const ParsedMoves parsed = ParseMoveList(moves);
    if (!parsed.error.empty()) {
        err << "discora-demo: " << parsed.error << "\n";
        return 1;
    }
    // Checked before the loop below, which writes `moves[moveCount++]` with no bound of its own.
    if (parsed.moves.size() > static_cast<std::size_t>(MaxGameMoves)) {
        err << "discora-demo: " << parsed.moves.size() << " moves; a game has at most "
            << MaxGameMoves << "\n";
        return 1;
    }
    // A made record always has Black moving first.
    demo.record.firstSide = BlackSide;
    for (const Move move : parsed.moves)
        demo.record.moves[static_cast<std::size_t>(demo.record.moveCount++)] = move;
    const DemoCheck check = CheckDemoRecord(demo.record, demo.alternativeStart);
    if (!check.ok()) {
        // `moveNumber` counts from 1, so the move it names sits at index `moveNumber - 1`.
        const Move bad = demo.record.moves[static_cast<std::size_t>(check.moveNumber - 1)];
        err << "discora-demo: move " << check.moveNumber << " (" << LowerSquare(bad)
            << ") is not a legal move\n";
        return 1;
    }
    // This is tested only after the moves pass, so a bad list is still reported when the output is
    // a terminal.
    if (outIsTerminal) {
        err << "discora-demo: a demo file is not text; send it to a file: ... > game.dcd\n";
        return 2;
    }
    const DemoFileBytes bytes = EncodeDemoFile(demo);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A write that fails leaves `out` in a failed state, which gives exit 1.
    return out ? 0 : 1;
}

} // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         bool outIsTerminal)
{
    // With no command given this is empty, which falls through to usage and exit 2.
    const std::string command = args.size() > 1 ? args[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return 0;
    }
    // "show" takes exactly one file; any other count prints the usage.
    if (command == "show" && args.size() == 3)
        return Show(args[2], out, err);
    if (command == "make")
        return Make(args, out, err, outIsTerminal);
    err << Usage;
    return 2;
}

} // namespace DemoCommands
