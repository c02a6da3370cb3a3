// The SDL_mixer device on SDL's dummy audio driver: clips by name (.ogg, else .wav), voices
// that overlap, a stale voice handle that must not cut the sound now on its channel, and
// music streamed from the file's bytes with the same handles.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/scene/audio.h"
#include "engine/scratch_folder.h"
#include "engine/sdl/sdl_audio.h"

namespace {

// A second of 16-bit mono silence as a WAV file.
void write_wav(const std::string& path)
{
    const std::uint32_t rate = 22050, samples = rate, data_bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data_bytes);
    const std::string silence(data_bytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class sdl_audio_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed
        write_wav(dir.get_file("se_00.wav"));
        std::string error;
        device = engine::mixer_audio_backend::open(dir.get_path(), error);
        if (!device) GTEST_SKIP() << "no audio device: " << error;
    }

    engine_testing::scratch_folder dir;
    std::unique_ptr<engine::mixer_audio_backend> device;
};

TEST_F(sdl_audio_test, a_stale_voice_handle_leaves_the_new_sound_on_its_channel_alone)
{
    std::unique_ptr<engine::audio_clip> clip = device->load_clip("se_00");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(device->load_clip("se_99"), nullptr);

    const int first = device->play_voice(*clip, true);
    ASSERT_GE(first, 0);
    device->stop_voice(first);
    const int second = device->play_voice(*clip, true);
    ASSERT_GE(second, 0);
    ASSERT_NE(second, first) << "a new voice gets a new handle even on the same channel";
    device->stop_voice(first);  // late stop of the finished voice
    EXPECT_EQ(Mix_Playing(-1), 1) << "the second voice still plays";
    device->stop_voice(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(sdl_audio_test, more_voices_than_channels_still_play)
{
    std::unique_ptr<engine::audio_clip> clip = device->load_clip("se_00");
    ASSERT_NE(clip, nullptr);
    engine::audio_source source(device.get());
    for (int i = 0; i < 24; ++i) source.play_one_shot(clip.get());
    EXPECT_EQ(Mix_Playing(-1), 24) << "channels are added when every one is busy";
    Mix_HaltChannel(-1);
}

TEST_F(sdl_audio_test, music_streams_loops_restarts_and_stops_by_its_own_handle)
{
    std::unique_ptr<engine::audio_clip> music = device->load_music("se_00");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->is_streamed());
    EXPECT_EQ(device->load_music("se_99"), nullptr);
    std::unique_ptr<engine::audio_clip> effect = device->load_clip("se_00");
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->is_streamed());

    engine::audio_source source(device.get());
    source.set_clip(music.get());
    source.set_loop(true);
    source.play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    const int effect_voice = device->play_voice(*effect, false);
    EXPECT_EQ(Mix_Playing(-1), 1) << "an effect plays beside the music, on a channel";

    const int first = device->play_voice(*music, true);
    const int second = device->play_voice(*music, true);  // music again: it restarts
    ASSERT_GE(first, 0);
    ASSERT_NE(second, first);
    device->stop_voice(first);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "a stale music handle leaves the new music alone";
    device->stop_voice(effect_voice);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopping an effect leaves the music alone";

    device->set_paused(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    device->set_paused(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    device->stop_voice(second);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    source.play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    source.stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace
