// Late clips against a recording device whose files appear when the test says: a clip on its
// way is handed out before its file, its one-shots are not heard until then, a looped voice
// of it waits and starts once the file has come (unless stopped first, or while paused, then
// paused), and what the device has or nobody sends passes through as without late clips.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/scene/audio.h"
#include "engine/scene/late_sounds.h"

namespace {

struct device_log {
    std::set<std::string> files;        // names whose file is there
    std::map<int, std::string> playing; // device voice -> clip, started and not stopped
    std::vector<bool> looped;           // loop flag of each device voice
    int pauses = 0;                     // set_paused(true) calls
};

class recording_device : public engine::audio_backend {
public:
    explicit recording_device(device_log& log) : log_(log) {}
    std::unique_ptr<engine::audio_clip> load_clip(std::string_view name) override
    {
        if (!log_.files.contains(std::string(name))) return nullptr;
        return std::make_unique<engine::audio_clip>(std::string(name), nullptr);
    }
    int play_voice(const engine::audio_clip& clip, bool loop) override
    {
        log_.looped.push_back(loop);
        const int v = static_cast<int>(log_.looped.size()) - 1;
        log_.playing[v] = clip.get_name();
        return v;
    }
    void stop_voice(int voice) override { log_.playing.erase(voice); }
    void set_paused(bool paused) override { log_.pauses += paused ? 1 : 0; }

private:
    device_log& log_;
};

class late_sounds_test : public ::testing::Test {
protected:
    device_log log;
    engine::late_sound_backend sounds{std::make_unique<recording_device>(log),
                                      [](std::string_view name) { return name != "never"; }};
    std::vector<std::string> get_playing() const
    {
        std::vector<std::string> names;
        for (const auto& [voice, name] : log.playing) names.push_back(name);
        return names;
    }
};

TEST_F(late_sounds_test, a_looped_voice_waits_for_its_file_and_one_shots_before_it_are_not_heard)
{
    const auto music = sounds.load_music("bgm_00");
    const auto effect = sounds.load_clip("se_00");
    ASSERT_TRUE(music && effect);
    EXPECT_TRUE(music->is_streamed());
    EXPECT_EQ(sounds.get_waiting_count(), 2);
    engine::audio_source source(&sounds);
    source.set_clip(music.get());
    source.set_loop(true);
    source.play();
    source.play_one_shot(effect.get());
    EXPECT_TRUE(log.playing.empty());
    EXPECT_EQ(sounds.load_arrived(), 0);  // nothing has come yet

    log.files = {"bgm_00", "se_00"};
    EXPECT_EQ(sounds.load_arrived(), 1);  // the effect waits for its first play
    EXPECT_EQ(get_playing(), (std::vector<std::string>{"bgm_00"}));  // the music, from its start
    EXPECT_TRUE(log.looped[0]);
    EXPECT_EQ(sounds.get_waiting_count(), 1);
    source.play_one_shot(effect.get());
    EXPECT_EQ(get_playing(), (std::vector<std::string>{"bgm_00", "se_00"}));
    source.stop();  // the source's handles reach the device's voices
    EXPECT_TRUE(log.playing.empty());
    EXPECT_EQ(sounds.get_waiting_count(), 0);
}

TEST_F(late_sounds_test, a_voice_stopped_or_replaced_while_it_waits_never_starts)
{
    const auto music = sounds.load_music("bgm_00");
    const auto other = sounds.load_music("bgm_01");
    engine::audio_source source(&sounds);
    source.set_clip(music.get());
    source.set_loop(true);
    source.play();
    source.stop();
    source.set_clip(other.get());
    source.play();
    source.play();  // replaces the voice before, which waits too
    log.files = {"bgm_00", "bgm_01"};
    sounds.load_arrived();
    EXPECT_EQ(get_playing(), (std::vector<std::string>{"bgm_01"}));
}

TEST_F(late_sounds_test, a_voice_that_starts_while_paused_is_paused_too)
{
    const auto music = sounds.load_music("bgm_00");
    engine::audio_source source(&sounds);
    source.set_clip(music.get());
    source.set_loop(true);
    source.play();
    sounds.set_paused(true);
    log.files = {"bgm_00"};
    sounds.load_arrived();
    EXPECT_EQ(get_playing(), (std::vector<std::string>{"bgm_00"}));
    EXPECT_EQ(log.pauses, 2);  // the pause itself, and again for what started under it
}

TEST_F(late_sounds_test, present_files_pass_through_and_names_nobody_sends_stay_missing)
{
    log.files = {"se_01"};
    const auto present = sounds.load_clip("se_01");
    ASSERT_TRUE(present);
    EXPECT_EQ(sounds.get_waiting_count(), 0);
    EXPECT_EQ(sounds.load_clip("never"), nullptr);
    EXPECT_EQ(sounds.load_music("never"), nullptr);
    engine::audio_source source(&sounds);
    source.play_one_shot(present.get());
    EXPECT_EQ(get_playing(), (std::vector<std::string>{"se_01"}));
}

TEST(late_sounds, clips_and_the_back_end_end_in_either_order)
{
    device_log log;
    std::unique_ptr<engine::audio_clip> outlives_it;
    {
        engine::late_sound_backend sounds(std::make_unique<recording_device>(log), [](std::string_view) { return true; });
        outlives_it = sounds.load_music("bgm_00");
        engine::audio_source source(&sounds);
        source.set_clip(outlives_it.get());
        source.set_loop(true);
        source.play();
        sounds.load_clip("se_00").reset();  // a clip that goes first
        log.files = {"bgm_00"};
        sounds.load_arrived();
        source.stop();
    }
    outlives_it.reset();
    EXPECT_TRUE(log.playing.empty());
}

}  // namespace
