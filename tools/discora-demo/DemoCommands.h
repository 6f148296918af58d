#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace DemoCommands {

// Runs the tool with its arguments (args[0] is the program name); the demo
// file written by "make" goes to `out`. Returns the exit code.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         bool outIsTerminal);

} // namespace DemoCommands
