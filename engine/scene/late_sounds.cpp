// Late clips in front of a sound device. Every voice handed out gets a handle of this back
// end's own, since a looped voice that waits has no device voice yet: looped voices are kept
// until they are stopped (a source stops its previous one at each play, so they stay few),
// and the latest one-shots in a ring, so that a source's stop still silences them.
#include "engine/scene/late_sounds.h"

#include <algorithm>
#include <limits>
#include <string>

namespace engine {

class late_sound_backend::late_clip : public audio_clip {
public:
    late_clip(std::string_view name, bool is_music, std::weak_ptr<shared_state> state)
        : audio_clip(std::string(name), nullptr, is_music), state_(std::move(state))
    {
    }
    ~late_clip() override
    {
        const std::shared_ptr<shared_state> state = state_.lock();
        if (!state) return;
        std::erase(state->clips, this);
        for (voice_entry& e : state->loops)
            if (e.waiting == this) e.waiting = nullptr;  // it will never start
    }

    std::unique_ptr<audio_clip> loaded;  // the device's clip, once the file has come

private:
    std::weak_ptr<shared_state> state_;
};

late_sound_backend::late_sound_backend(std::unique_ptr<audio_backend> device, std::function<bool(std::string_view)> is_coming)
    : device_(std::move(device)), is_coming_(std::move(is_coming)), state_(std::make_shared<shared_state>())
{
}

late_sound_backend::~late_sound_backend()
{
    // The device's clips go before the device that made them, whoever owns the late clips.
    for (late_clip* clip : state_->clips) clip->loaded.reset();
}

std::unique_ptr<audio_clip> late_sound_backend::load_clip(std::string_view name) { return take_or_wait(name, false, device_->load_clip(name)); }

std::unique_ptr<audio_clip> late_sound_backend::load_music(std::string_view name) { return take_or_wait(name, true, device_->load_music(name)); }

std::unique_ptr<audio_clip> late_sound_backend::take_or_wait(std::string_view name, bool is_music, std::unique_ptr<audio_clip> loaded)
{
    if (loaded) return loaded;
    if (!is_coming_ || !is_coming_(name)) return nullptr;
    auto clip = std::make_unique<late_clip>(name, is_music, state_);
    state_->clips.push_back(clip.get());
    return clip;
}

bool late_sound_backend::load_late(late_clip& clip)
{
    if (!clip.loaded) clip.loaded = clip.is_streamed() ? device_->load_music(clip.get_name()) : device_->load_clip(clip.get_name());
    return clip.loaded != nullptr;
}

int late_sound_backend::make_handle()
{
    const int handle = next_handle_;
    next_handle_ = next_handle_ == std::numeric_limits<int>::max() ? 0 : next_handle_ + 1;
    return handle;
}

int late_sound_backend::play_voice(const audio_clip& clip, bool loop)
{
    const audio_clip* played = &clip;
    const late_clip* waiting = nullptr;
    if (const auto* late = dynamic_cast<const late_clip*>(&clip)) {
        // Its file may have come since the page last said so.
        played = load_late(*const_cast<late_clip*>(late)) ? late->loaded.get() : nullptr;
        if (!played) waiting = late;
    }
    if (!played && !loop) return -1;  // a one-shot of a sound not there yet is not heard
    const int device_voice = played ? device_->play_voice(*played, loop) : -1;
    if (played && device_voice < 0) return -1;
    const voice_entry entry{make_handle(), device_voice, waiting};
    if (loop) {
        state_->loops.push_back(entry);
    } else {
        one_shots_[next_one_shot_] = entry;
        next_one_shot_ = (next_one_shot_ + 1) % one_shot_entries;
    }
    return entry.handle;
}

void late_sound_backend::stop_voice(int voice)
{
    if (voice < 0) return;
    std::vector<voice_entry>& loops = state_->loops;
    if (const auto it = std::find_if(loops.begin(), loops.end(), [voice](const voice_entry& e) { return e.handle == voice; });
        it != loops.end()) {
        if (it->device >= 0) device_->stop_voice(it->device);
        loops.erase(it);
        return;
    }
    for (voice_entry& e : one_shots_) {
        if (e.handle != voice) continue;
        if (e.device >= 0) device_->stop_voice(e.device);
        e = voice_entry{};
        return;
    }
}

void late_sound_backend::set_paused(bool paused)
{
    paused_ = paused;
    device_->set_paused(paused);
}

int late_sound_backend::load_arrived()
{
    // Only what a waiting voice needs is loaded now; the rest at its first play, so that the
    // arrival of every effect at once is not one long decode.
    int loaded = 0;
    bool started = false;
    for (voice_entry& e : state_->loops) {
        if (!e.waiting) continue;
        late_clip& clip = *const_cast<late_clip*>(e.waiting);
        const bool had_it = clip.loaded != nullptr;
        if (!load_late(clip)) continue;
        loaded += had_it ? 0 : 1;
        e.device = device_->play_voice(*clip.loaded, true);
        e.waiting = nullptr;
        started = true;
    }
    // A device paused now keeps what just started paused too, as everything else it plays.
    if (started && paused_) device_->set_paused(true);
    return loaded;
}

int late_sound_backend::get_waiting_count() const
{
    return static_cast<int>(std::count_if(state_->clips.begin(), state_->clips.end(), [](const late_clip* c) { return !c->loaded; }));
}

}  // namespace engine
