// The SDL_mixer device on SDL's dummy audio driver: clips by name (.ogg, else .wav, each taken
// by how it begins and decoded when first played), voices that overlap, a stale voice handle
// that must not cut the sound now on its channel, and music streamed from the file's bytes
// with the same handles. Every run's device, the
// silent one it falls back to included, reads through the resources it is handed.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/packed_reader.h"
#include "engine/run/run_parts.h"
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

TEST_F(sdl_audio_test, a_clip_is_taken_by_how_its_file_begins_and_decoded_when_first_played)
{
    struct file_case {
        const char* what;
        const char* ogg;    // se_01.ogg's bytes, or none for no such file
        bool has_wav;       // whether a good se_01.wav is beside it
        bool is_loaded;     // whether a clip comes back
        bool plays;         // whether it then plays
    };
    const file_case cases[] = {
        {"a WAV alone", nullptr, true, true, true},
        {"an .ogg that is no Ogg file, a WAV beside it", "not a sound at all", true, true, true},
        {"an empty .ogg, no WAV", "", false, false, false},
        {"an Ogg file that does not decode", "OggS but nothing after", false, true, false},
    };
    for (const file_case& c : cases) {
        std::remove(dir.get_file("se_01.ogg").c_str());
        std::remove(dir.get_file("se_01.wav").c_str());
        if (c.ogg) std::ofstream(dir.get_file("se_01.ogg"), std::ios::binary) << c.ogg;
        if (c.has_wav) write_wav(dir.get_file("se_01.wav"));
        const std::unique_ptr<engine::audio_clip> clip = device->load_clip("se_01");
        ASSERT_EQ(clip != nullptr, c.is_loaded) << c.what;
        if (!clip) continue;
        const int voice = device->play_voice(*clip, false);
        EXPECT_EQ(voice >= 0, c.plays) << c.what;
        EXPECT_EQ(device->play_voice(*clip, false) >= 0, c.plays) << c.what << ", played again";
        Mix_HaltChannel(-1);
    }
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

// The clips' paths a device asked the resources for, looking for se_01.
std::vector<std::string> get_paths_asked(engine::sound_device kind)
{
    engine_testing::packed_reader packed;
    packed.files["sound/se_01.wav"] = "x";
    const std::unique_ptr<engine::audio_backend> device = engine::open_sound_device(kind, packed);
    EXPECT_NE(device, nullptr);
    if (device) device->load_clip("se_01");
    return packed.asked;
}

const std::vector<std::string> se_01_paths = {"sound/se_01.ogg", "sound/se_01.wav"};

TEST(open_sound_device, each_kind_reads_its_clips_through_the_resources_it_is_handed)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const engine::sound_device kind :
         {engine::sound_device::silent, engine::sound_device::window, engine::sound_device::page})
        EXPECT_EQ(get_paths_asked(kind), se_01_paths) << static_cast<int>(kind);
}

TEST(open_sound_device, a_machine_without_sound_plays_silently_on_the_same_resources)
{
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(get_paths_asked(engine::sound_device::window), se_01_paths);
}

}  // namespace
