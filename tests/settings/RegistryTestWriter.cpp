// A second copy of the game for the store's tests: writes values through
// CRegistry as the game does and reports on standard output each write that
// has been committed.
//
//   registry_test_writer concurrent PREFIX COUNT   COUNT values PREFIX0.., then exit
//   registry_test_writer endless START             values from START on, until killed

#include "RegistryTestPattern.h"
#include "settings/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteOne(const std::string& name, int i)
{
    CRegistry registry;
    registry.OpenKey(SharedKey, true);
    registry.WriteInteger(name, i);
    registry.WriteBinary(name + ".record", Pattern(i));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    const std::string mode = argv[1];
    try {
        if (mode == "concurrent" && argc == 4) {
            const int count = std::atoi(argv[3]);
            for (int i = 0; i < count; ++i)
                WriteOne(argv[2] + std::to_string(i), i);
            return 0;
        }
        if (mode == "endless") {
            for (int i = std::atoi(argv[2]);; ++i) {
                WriteOne("v" + std::to_string(i), i);
                std::printf("%d\n", i);
                std::fflush(stdout);
            }
        }
    } catch (const ERegistryException& error) {
        std::fprintf(stderr, "registry error %d\n", error.code);
        return 1;
    }
    return 2;
}
