// The sound material in data/ is exactly what the generator writes, so the
// committed files can always be remade from the code.
#include "AudioTestFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MakeSounds, RemakesTheCommittedSoundsAndTuneByteForByte)
{
    TempHome home;
    const auto out = home.Root() / "made";
    const std::string command =
        std::string("\"") + MAKE_SOUNDS_PATH + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::filesystem::path data = std::filesystem::path(std::getenv("DISCORA_DATA"));
    for (const char* file :
         {"SFX/TurnOver.wav", "SFX/NoGo.wav", "SFX/Win.wav", "SFX/Lose.wav", "Music/Credits.mid"}) {
        SCOPED_TRACE(file);
        const Bytes made = ReadBytes(out / file);
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == ReadBytes(data / file));
    }
}
