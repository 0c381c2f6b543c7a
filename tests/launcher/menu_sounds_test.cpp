/*
 * Runs the launcher's menu sounds on SDL's dummy audio driver. open() loads the hover and click
 * sounds from a folder, prints how many it found, and keeps a device only when at least one
 * loaded. play() restarts a sound's stream, and release() gives everything back. The fixture
 * clears the mute variable before each test and quits the audio subsystem after it, so each test
 * opens from scratch.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>

#include "launcher/menu_sounds.h"
#include "platform/environment.h"
#include "support/temp_dir.h"

namespace {

const std::string assets = FL3_BUILD_DIR "/assets/launcher";

class MenuSounds : public testing::Test {
protected:
    void SetUp() override
    {
        // The hint only counts if it is set before the audio subsystem is initialised, which
        // happens later inside open().
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(qxkit::env::unset("FL3_LAUNCHER_MUTE"));
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_F(MenuSounds, a_run_without_sounds_never_opens_the_device)
{
    sdlfe::MenuSounds sounds;
    sounds.open(assets);
    // With enabled left at its default, open() neither tries nor opens a device.
    EXPECT_FALSE(sounds.tried);
    EXPECT_EQ(sounds.device, 0u);
    sounds.play(sdlfe::MenuSounds::click); // nothing to play, nothing happens
}

TEST_F(MenuSounds, both_sounds_at_their_gains_and_opened_once)
{
    sdlfe::MenuSounds sounds;
    sounds.enabled = true;
    testing::internal::CaptureStdout();
    sounds.open(assets);
    // The second call adds nothing to the captured output, so the exact one-line match shows the
    // folder is read only once.
    sounds.open(assets);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: the menu's sounds from " + assets + " (2 of 2)\n");
    ASSERT_NE(sounds.device, 0u);
    ASSERT_NE(sounds.streams[0], nullptr);
    ASSERT_NE(sounds.streams[1], nullptr);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(sounds.streams[0]), 0.7f);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(sounds.streams[1]), 1.0f);

    // Playing again starts the sound over instead of queueing a second copy.
    SDL_PauseAudioDevice(sounds.device);
    sounds.play(sdlfe::MenuSounds::hover);
    // With the device paused nothing drains, so an equal queued count after the second play means
    // the first copy was dropped before the sound was queued again.
    const int once = SDL_GetAudioStreamQueued(sounds.streams[0]);
    EXPECT_GT(once, 0);
    sounds.play(sdlfe::MenuSounds::hover);
    EXPECT_EQ(SDL_GetAudioStreamQueued(sounds.streams[0]), once);
    sounds.release();
    EXPECT_EQ(sounds.device, 0u);
    EXPECT_EQ(sounds.wav[0], nullptr);
}

TEST_F(MenuSounds, only_a_click_and_muted)
{
    fl3test::TempDir dir;
    std::filesystem::copy_file(assets + "/click.wav", dir / "click.wav");
    ASSERT_TRUE(qxkit::env::set("FL3_LAUNCHER_MUTE", "0")); // any value mutes, "0" too
    sdlfe::MenuSounds sounds;
    sounds.enabled = true;
    testing::internal::CaptureStdout();
    sounds.open(dir.str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: the menu's sounds from " + dir.str() + " (1 of 2)\n");
    EXPECT_EQ(sounds.streams[0], nullptr);
    ASSERT_NE(sounds.streams[1], nullptr);
    // Muting keeps the stream but sets its gain to 0.
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(sounds.streams[1]), 0.0f);
    sounds.play(sdlfe::MenuSounds::hover); // silent, no stream
    ASSERT_TRUE(qxkit::env::unset("FL3_LAUNCHER_MUTE"));
}

TEST_F(MenuSounds, no_sound_files_closes_the_device_quietly)
{
    fl3test::TempDir dir;
    sdlfe::MenuSounds sounds;
    sounds.enabled = true;
    testing::internal::CaptureStdout();
    sounds.open(dir.str());
    // Finding no file prints nothing, yet tried is set and the device is closed again.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(sounds.tried);
    EXPECT_EQ(sounds.device, 0u);
}

} // namespace
