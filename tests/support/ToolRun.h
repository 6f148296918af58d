#pragma once

#include <string>

// What a command-line tool gave back when a test ran it.
struct ToolRun
{
    int status = -1; // exit code; -1 when it could not start or did not exit
    std::string output;
};

// Runs the program through the shell with the test's environment, as a user
// would type it: arguments are shell text, so redirections such as "2>&1"
// work, and standard error otherwise stays apart from the output.
ToolRun RunTool(const std::string& program, const std::string& arguments);
