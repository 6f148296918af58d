// Writes the game's sound material into a data folder:
//   make-sounds <data folder>
// SFX/TurnOver.wav, SFX/NoGo.wav, SFX/Win.wav, SFX/Lose.wav and Music/Credits.mid.
// The output depends on nothing but this code, so a rerun gives the same bytes.
#include "SoundSynth.h"
#include "TuneWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(data / "SFX", error);
    std::filesystem::create_directories(data / "Music", error);

    struct Effect
    {
        const char* file;
        std::vector<float> (*make)();
    };
    const Effect effects[] = {{"TurnOver.wav", SoundSynth::TurnOver},
                              {"NoGo.wav", SoundSynth::NoGo},
                              {"Win.wav", SoundSynth::Win},
                              {"Lose.wav", SoundSynth::Lose}};
    bool ok = true;
    for (const Effect& effect : effects) {
        const auto path = data / "SFX" / effect.file;
        ok = SoundSynth::WriteWave(path, effect.make()) && ok;
        std::printf("%s\n", path.c_str());
    }
    const auto tune = data / "Music" / "Credits.mid";
    ok = TuneWriter::WriteFile(tune, TuneWriter::CreditsTune()) && ok;
    std::printf("%s\n", tune.c_str());
    if (!ok)
        std::fprintf(stderr, "make-sounds: could not write every file\n");
    return ok ? 0 : 1;
}
