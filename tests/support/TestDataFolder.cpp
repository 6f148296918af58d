/*
 * Points DISCORA_DATA at a gamedata folder under the fixture's TempHome for its lifetime, keeping
 * any earlier value so the destructor can restore it or unset the variable; AddFile writes files
 * into that folder.
 */
#include "support/TestDataFolder.h"

#include <cstdlib>
#include <fstream>

TestDataFolder::TestDataFolder()
{
    if (const char* old = std::getenv("DISCORA_DATA"))
        previous = old;
    std::filesystem::create_directories(Folder());
    // The overwrite flag 1 replaces any value already in the environment.
    setenv("DISCORA_DATA", Folder().c_str(), 1);
}

TestDataFolder::~TestDataFolder()
{
    if (previous)
        setenv("DISCORA_DATA", previous->c_str(), 1);
    else
        unsetenv("DISCORA_DATA");
}

void TestDataFolder::AddFile(const std::string& relative, const std::string& content)
{
    std::filesystem::create_directories((Folder() / relative).parent_path());
    std::ofstream(Folder() / relative, std::ios::binary) << content;
}
