// discora-demo: shows recorded games ("*.dcd") and makes them from move lists.
#include "DemoCommands.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv, argv + argc);
    const int code = DemoCommands::Main(args, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
    std::cout.flush();
    return code != 0 ? code : (std::cout ? 0 : 1);
}
