// Audio sources against a recording sound device: play restarts (cutting only what this
// source's play started), one-shots overlap, stop silences everything the source started, and
// clips are loaded once by name.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/audio.h"
#include "engine/scratch_folder.h"
#include "packed_reader.h"

namespace {

// A voice's handle is its index in looped, so handles count up from 0 and are not reused within
// one device. The tests can therefore name voices by the order in which they were started.
class recording_device : public engine::audio_backend {
public:
    std::set<int> playing;       // voices started and not stopped
    std::vector<bool> looped;    // loop flag of each voice, by handle
    std::vector<std::string> loads;

    std::unique_ptr<engine::audio_clip> load_clip(std::string_view name) override
    {
        // Noted before the check for a missing clip, so loads also shows failed attempts and how
        // often each was made.
        loads.emplace_back(name);
        if (name == "absent") return nullptr;
        return std::make_unique<engine::audio_clip>(std::string(name), nullptr);
    }
    int play_voice(const engine::audio_clip&, bool loop) override
    {
        looped.push_back(loop);
        const int v = static_cast<int>(looped.size()) - 1;
        playing.insert(v);
        return v;
    }
    // Erasing a handle that is not in the set does nothing, so stopping a voice twice is harmless
    // here.
    void stop_voice(int voice) override { playing.erase(voice); }
    void set_paused(bool) override {}
};

class audio_test : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the library and the source both hold a pointer to the
    // device, and a source stops its sounds when it goes away.
    recording_device device;
    engine::audio_library clips{&device};
    engine::audio_source source{&device};
};

TEST_F(audio_test, play_restarts_and_cuts_only_its_own_previous_play)
{
    source.set_clip(clips.load_clip("bgm_00"));
    source.set_loop(true);
    source.play_one_shot(clips.load_clip("se_00"));  // voice 0
    source.play();                                   // voice 1
    source.play();                                   // voice 2 replaces 1
    EXPECT_EQ(device.playing, (std::set<int>{0, 2}));
    EXPECT_TRUE(device.looped[2]);
    EXPECT_FALSE(device.looped[0]);
    // One-shots count as well as plays: one of the first and two of the second.
    EXPECT_EQ(source.get_play_count(), 3);
}

TEST_F(audio_test, one_shots_overlap_and_stop_silences_everything)
{
    const engine::audio_clip* se = clips.load_clip("se_00");
    source.play_one_shot(se);
    source.play_one_shot(se);
    source.play_one_shot(clips.load_clip("se_01"));
    // The same clip played twice takes two voices, and neither cuts the other.
    EXPECT_EQ(device.playing.size(), 3u);
    source.set_clip(se);
    source.play();
    // Four voices are running here, the three one-shots and the one from play, and all must end.
    source.stop();
    EXPECT_TRUE(device.playing.empty());
}

TEST_F(audio_test, nothing_to_play_reaches_no_device)
{
    source.play();  // no clip
    source.play_one_shot(nullptr);
    EXPECT_EQ(source.get_play_count(), 0);
    EXPECT_TRUE(device.looped.empty());

    // With a null device, play and stop must return without calling anything.
    engine::audio_source silent(nullptr);
    silent.set_clip(clips.load_clip("se_00"));
    silent.set_loop(true);
    silent.play();
    silent.stop();
    EXPECT_TRUE(silent.is_looping()) << "a source without a device keeps its state";
    EXPECT_EQ(silent.get_clip()->get_name(), "se_00");
}

TEST_F(audio_test, a_source_going_away_stops_its_sounds)
{
    {
        // The inner block ends this source's life while the device lives on, so the set can be
        // checked afterwards.
        engine::audio_source temp(&device);
        temp.set_clip(clips.load_clip("bgm_00"));
        temp.play();
        temp.play_one_shot(clips.load_clip("se_00"));
    }
    EXPECT_TRUE(device.playing.empty());
}

TEST_F(audio_test, clips_load_once_and_a_missing_one_is_remembered)
{
    const engine::audio_clip* a = clips.load_clip("se_00");
    EXPECT_EQ(clips.load_clip("se_00"), a);
    EXPECT_EQ(clips.load_clip("absent"), nullptr);
    EXPECT_EQ(clips.load_clip("absent"), nullptr);
    // Each name reaches the device once, because the library keeps the null result for a missing
    // clip too.
    EXPECT_EQ(device.loads, (std::vector<std::string>{"se_00", "absent"}));
}

TEST(silent_audio_backend, knows_the_clips_that_have_files)
{
    engine_testing::scratch_folder dir;
    // The content is no real sound. This back end only has to find the file, not decode it.
    engine_testing::write_text(dir.get_file("se_00.ogg"), "x");
    engine_testing::write_text(dir.get_file("se_01.wav"), "x");
    engine::silent_audio_backend device(dir.get_path());
    EXPECT_NE(device.load_clip("se_00"), nullptr);
    EXPECT_NE(device.load_clip("se_01"), nullptr);
    EXPECT_EQ(device.load_clip("se_02"), nullptr);
    const engine::audio_clip clip("c", nullptr);
    // Even a silent device gives each voice a handle of its own.
    EXPECT_NE(device.play_voice(clip, false), device.play_voice(clip, false));
}

TEST(silent_audio_backend, looks_for_clips_only_in_the_resources_it_is_given)
{
    engine_testing::packed_reader packed;
    packed.files["sound/se_01.wav"] = "x";
    engine::silent_audio_backend device(engine::resource_source(packed, "sound"));
    EXPECT_EQ(device.load_clip("se_00"), nullptr);
    EXPECT_NE(device.load_clip("se_01"), nullptr);
    // The .ogg name is tried before the .wav name, and a clip counts as missing only after both.
    EXPECT_EQ(packed.asked, (std::vector<std::string>{"sound/se_00.ogg", "sound/se_00.wav", "sound/se_01.ogg",
                                                      "sound/se_01.wav"}));
}

}  // namespace
