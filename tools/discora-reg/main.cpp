// discora-reg: shows, backs up and restores what the game keeps in its
// registry store ($XDG_CONFIG_HOME/discora/registry.sqlite3).
//
//   discora-reg export [KEY]   prints the store (or KEY and below) as REGEDIT4 text
//   discora-reg import FILE    reads such a text back in one transaction ("-" = stdin)

#include "settings/RegistryDatabase.h"
#include "settings/RegistryText.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Nothing the store could hold comes near this; a larger file is not ours.
constexpr std::size_t MaxImportBytes = 64u << 20;

// Asked for, the usage goes to standard output and is no error.
int Usage(bool asked)
{
    (asked ? std::cout : std::cerr)
        << "usage: discora-reg export [KEY]\n"
           "       discora-reg import FILE\n"
           "KEY is a path below HKEY_CURRENT_USER, such as "
           "\"Software\\Kelvane\\Discora 2001\\1.00\\Player1\".\n";
    return asked ? 0 : 2;
}

std::optional<std::string> ReadBounded(std::istream& in)
{
    std::string text;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxImportBytes)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    return text;
}

int Export(const std::string& key)
{
    CRegistryDatabase database;
    const RegistryTextResult result = ExportRegistryText(database, key);
    if (!result.ok) {
        std::cerr << "discora-reg: " << result.error << "\n";
        return 1;
    }
    std::cout << result.text << std::flush;
    return std::cout ? 0 : 1;
}

int Import(const std::string& file)
{
    std::optional<std::string> text;
    if (file == "-") {
        text = ReadBounded(std::cin);
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "discora-reg: cannot open " << file << ": " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        text = ReadBounded(in);
    }
    if (!text) {
        std::cerr << "discora-reg: " << file << " cannot be read or is too large\n";
        return 1;
    }
    CRegistryDatabase database;
    const RegistryTextResult result = ImportRegistryText(database, *text);
    if (!result.ok) {
        if (result.line > 0)
            std::cerr << "discora-reg: " << file << ":" << result.line << ": " << result.error
                      << "; nothing was imported\n";
        else
            std::cerr << "discora-reg: " << result.error << "; nothing was imported\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "export" && argc <= 3)
            return Export(argc == 3 ? argv[2] : "");
        if (command == "import" && argc == 3)
            return Import(argv[2]);
        return Usage(argc == 2 && (command == "--help" || command == "-h"));
    } catch (const CRegistryDatabase::Failure& failure) {
        std::cerr << "discora-reg: the registry store cannot be used: " << failure.what() << "\n";
        return 1;
    }
}
