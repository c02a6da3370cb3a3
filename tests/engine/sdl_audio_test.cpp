// The SDL_mixer device on SDL's dummy audio driver: clips by name (.ogg, else .wav), voices
// that overlap, and a stale voice handle that must not cut the sound now on its channel.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/audio.h"
#include "engine/scratch_folder.h"
#include "engine/sdl_audio.h"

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

}  // namespace
