#pragma once

#include <filesystem>
#include <string>

// Gives a test its own XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR below a fresh
// temporary folder, so no test ever touches the user's files; the folder and
// the previous environment are restored when it goes out of scope.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path ConfigHome() const { return root / "config"; }
    std::filesystem::path DataHome() const { return root / "data"; }

private:
    std::filesystem::path root;
    struct Saved
    {
        const char* name;
        bool had;
        std::string value;
    };
    Saved saved[3];
};
