// Sounds whose files come after the start. The browser downloads the sounds behind the first
// screen, so the game asks for its clips (at start-up) before their files are there. A clip
// whose file is on its way is handed out at once as a late clip, so the game holds and plays
// it as it would any other; until the file has come a one-shot of it is not heard, and a
// looped voice of it (the music) waits, and starts from the beginning once the file is in,
// unless it was stopped first. The game never waits for a file.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/audio.h"

namespace engine {

class late_sound_backend : public audio_backend {
public:
    // Plays through device; is_coming tells whether the file of a clip NAME that the device
    // does not have yet will come later (a name it says no to stays missing).
    late_sound_backend(std::unique_ptr<audio_backend> device, std::function<bool(std::string_view)> is_coming);
    ~late_sound_backend() override;

    std::unique_ptr<audio_clip> load_clip(std::string_view name) override;
    std::unique_ptr<audio_clip> load_music(std::string_view name) override;
    int play_voice(const audio_clip& clip, bool loop) override;
    void stop_voice(int voice) override;
    void set_paused(bool paused) override;
    // Starts the looped voices whose files have come since (the other late clips load at
    // their first play); the number of clips loaded.
    int load_arrived();
    // Late clips not loaded yet.
    int get_waiting_count() const;

private:
    class late_clip;
    // A voice this back end handed out.
    struct voice_entry {
        int handle = -1;                     // what the caller holds, -1: free
        int device = -1;                     // the device's voice, -1: none (yet)
        const late_clip* waiting = nullptr;  // the clip a looped voice waits for
    };
    // What the late clips share with the back end: a clip may outlive it, or it the clip.
    struct shared_state {
        std::vector<late_clip*> clips;   // late clips handed out and alive
        std::vector<voice_entry> loops;  // looped voices, until stopped
    };
    static constexpr std::size_t one_shot_entries = 128;  // recent one-shots that can be stopped

    // The device's clip loaded, or else a late one when NAME's file is on its way, or none.
    std::unique_ptr<audio_clip> take_or_wait(std::string_view name, bool is_music, std::unique_ptr<audio_clip> loaded);
    // Loads the file of clip from the device, if it has come.
    bool load_late(late_clip& clip);
    // The device's clip for clip, or none while a late one has no file.
    const audio_clip* get_device_clip(const audio_clip& clip) const;
    int make_handle();

    std::unique_ptr<audio_backend> device_;
    std::function<bool(std::string_view)> is_coming_;
    std::shared_ptr<shared_state> state_;
    std::array<voice_entry, one_shot_entries> one_shots_{};  // the latest one-shots, a ring
    std::size_t next_one_shot_ = 0;
    int next_handle_ = 0;
    bool paused_ = false;
};

}  // namespace engine
