// discora-demo: shows recorded games ("*.dcd") and makes them from move lists.
#include "DemoCommands.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv, argv + argc);
    // A write fails either as it is made (a large one) or when the buffer
    // goes out here; either way errno still tells why.
    const bool outIsTerminal = isatty(STDOUT_FILENO) != 0;
    errno = 0;
    const int code = DemoCommands::Main(args, std::cout, std::cerr, outIsTerminal);
    if (std::cout) {
        errno = 0;
        std::cout.flush();
    }
    const int reason = errno;
    if (!std::cout) {
        // A full disk or a closed pipe: the output is not all there.
        std::cerr << "discora-demo: cannot write the output";
        if (reason != 0)
            std::cerr << ": " << std::strerror(reason);
        std::cerr << "\n";
        return code != 0 ? code : 1;
    }
    return code;
}
