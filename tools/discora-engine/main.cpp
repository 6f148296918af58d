/*
 * Runs EngineCommands::Main on argv and the standard streams, returning its exit code.
 */
#include "EngineCommands.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv, argv + argc);
    const int code = EngineCommands::Main(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
