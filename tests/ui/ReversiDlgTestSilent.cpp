// A machine without a sound device: the window still comes up, silent, with
// its Sound item unchecked and grayed, and the credits scroll without music.
// Its own binary, because OpenAL Soft reads its driver list once per process.
#include "WindowTestSupport.h"

#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <QAction>

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ReversiDlgSilent, WithoutASoundDeviceTheGameStartsSilent)
{
    // No driver of this name exists, so no output device can be opened.
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();

    ASSERT_FALSE(fixture.boxes.Messages().empty()) << "the sound effects say why they are off";
    EXPECT_EQ(fixture.boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_FALSE(window.SoundOn());
    EXPECT_FALSE(fixture.Checked(ID_OPTION_SOUND));
    EXPECT_FALSE(fixture.Item(ID_OPTION_SOUND)->isEnabled());

    fixture.Press(Qt::Key_F7); // its item is grayed: nothing happens
    EXPECT_FALSE(window.SoundOn());
    EXPECT_FALSE(fixture.Checked(ID_OPTION_SOUND));

    // The game itself is unaffected.
    fixture.StartGameAsBlack();
    fixture.ClickSquare(3, 2);
    EXPECT_EQ(window.CounterText(BlackSide), "4");
}

TEST(ReversiDlgSilent, WithoutASoundDeviceTheCreditsScrollSilently)
{
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    WindowFixture fixture;
    fixture.Open();
    const size_t startMessages = fixture.boxes.Messages().size();

    const ModalSeen credits = CloseModalOpenedBy(fixture, [&] { fixture.Choose(ID_HELP_CREDITS); });

    EXPECT_FALSE(credits.mainVisible) << "the credits came up";
    for (size_t i = startMessages; i < fixture.boxes.Messages().size(); ++i)
        ADD_FAILURE() << "unexpected message: " << fixture.boxes.Messages()[i].text;
}
