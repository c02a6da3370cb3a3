// Audio sources and the clip table. A source remembers the voice its play() started, so the
// next play() or a stop() cuts exactly that one, and the last few one-shot voices, so that
// stop() silences them too; one-shots themselves never cut each other.
#include "engine/scene/audio.h"

#include <limits>

#include "engine/core/resource_file.h"

namespace engine {

// ---- Clips ------------------------------------------------------------------------------

namespace {

// The clip NAME from table, loaded with load the first time it is asked for.
template <class Load>
const audio_clip* find_or_load(name_map<std::unique_ptr<audio_clip>>& table, std::string_view name, Load load)
{
    if (const auto it = table.find(name); it != table.end()) return it->second.get();
    std::unique_ptr<audio_clip> clip = load();
    const audio_clip* result = clip.get();
    table.emplace(std::string(name), std::move(clip));
    return result;
}

}  // namespace

const audio_clip* audio_library::load_clip(std::string_view name)
{
    return find_or_load(clips_, name, [&] { return backend_ ? backend_->load_clip(name) : nullptr; });
}

const audio_clip* audio_library::load_music(std::string_view name)
{
    return find_or_load(music_, name, [&] { return backend_ ? backend_->load_music(name) : nullptr; });
}

// ---- Silent device ----------------------------------------------------------------------

std::unique_ptr<audio_clip> silent_audio_backend::load_clip(std::string_view name)
{
    // The same files as the sound device would take: plain ones within the cap.
    for (const char* ext : {".ogg", ".wav"}) {
        if (sounds_.get_files().read_head(sounds_.get_path(std::string(name) + ext), resource_kind::sound, 0).text) return std::make_unique<audio_clip>(std::string(name), nullptr);
    }
    return nullptr;
}

int silent_audio_backend::play_voice(const audio_clip&, bool)
{
    const int voice = next_voice_;
    next_voice_ = next_voice_ == std::numeric_limits<int>::max() ? 0 : next_voice_ + 1;
    return voice;
}

// ---- Sources ----------------------------------------------------------------------------

audio_source::~audio_source() { stop(); }

void audio_source::play()
{
    if (!backend_ || !clip_) return;
    if (voice_ >= 0) backend_->stop_voice(voice_);
    voice_ = backend_->play_voice(*clip_, loop_);
    ++play_count_;
}

void audio_source::play_one_shot(const audio_clip* clip)
{
    if (!backend_ || !clip) return;
    constexpr int slots = static_cast<int>(sizeof one_shot_voices_ / sizeof one_shot_voices_[0]);
    // Past the last few, the oldest one-shot is forgotten rather than cut: it is short, and
    // cutting it would be heard.
    one_shot_voices_[next_one_shot_] = backend_->play_voice(*clip, false);
    next_one_shot_ = (next_one_shot_ + 1) % slots;
    ++play_count_;
}

void audio_source::stop()
{
    if (!backend_) return;
    if (voice_ >= 0) backend_->stop_voice(voice_);
    voice_ = -1;
    for (int& v : one_shot_voices_) {
        if (v >= 0) backend_->stop_voice(v);
        v = -1;
    }
}

}  // namespace engine
