#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The commands of discora-engine. Each takes the arguments after the command
// name, writes its results to `out` and any message to `err`, and returns the
// exit code: 0 done, 2 bad input, 3 no legal move.
namespace EngineCommands {

constexpr int ExitOk = 0;
constexpr int ExitBadInput = 2;
constexpr int ExitNoMove = 3;

int Best(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Vectors(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Perft(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int SelfPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Dispatches on argv[1]; prints the usage for "help" and for no command.
int Main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

} // namespace EngineCommands
