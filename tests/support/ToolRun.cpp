/*
 * Runs a command line through the shell with popen and reads all of its standard output into a
 * ToolRun.
 */
#include "support/ToolRun.h"

#include <cstdio>
#include <sys/wait.h>

ToolRun RunTool(const std::string& program, const std::string& arguments)
{
    ToolRun run;
    const std::string command = "'" + program + "' " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A child that ended without exiting, such as one killed by a signal, gets -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
