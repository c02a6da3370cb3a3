// SDL_mixer behind audio_backend: clips as Mix_Chunk (Ogg Vorbis or WAV, decoded from the
// file's bytes in memory the first time they play), voices on channels that grow in number
// when every one is busy, pause and resume of all of them at once. Music is a Mix_Music over
// the file's bytes in memory: decoding a few minutes of it whole would hold megabytes of
// samples and take most of the start-up's work.
#include "engine/sdl/sdl_audio.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/resource_file.h"

namespace engine {

namespace {

constexpr int first_channel_count = 16;

// A clip that owns the file's bytes and the mixer chunk decoded from them. The effects are
// all loaded at start-up, and decoding Vorbis whole was nearly half of a windowed start's
// work although the first screen plays none of them, so the bytes are decoded when the clip
// is first played (a few milliseconds for one effect).
class mixer_clip : public audio_clip {
public:
    mixer_clip(std::string name, std::string bytes) : audio_clip(std::move(name), nullptr), bytes_(std::move(bytes)) {}
    ~mixer_clip() override { Mix_FreeChunk(chunk_); }
    mixer_clip(const mixer_clip&) = delete;
    mixer_clip& operator=(const mixer_clip&) = delete;

    // The decoded chunk, decoded now if it was not yet; none when the bytes do not decode.
    void* get_data() const override
    {
        if (!is_decoded_) {
            is_decoded_ = true;
            SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
            chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!chunk_) SDL_Log("sound %s does not decode: %s", get_name().c_str(), Mix_GetError());
            std::string().swap(bytes_);  // the samples are all that plays from now on
        }
        return chunk_;
    }

private:
    mutable std::string bytes_;            // the file as read, until decoded
    mutable Mix_Chunk* chunk_ = nullptr;   // the samples, once decoded
    mutable bool is_decoded_ = false;      // whether decoding was tried
};

// Whether bytes begin as a file of the kind ext names does. What plainly is not one is passed
// over for the next kind at loading; a file that begins right but does not decode is found out
// when first played, and stays silent (the silent device takes any readable file as a clip).
bool is_sound_of_kind(std::string_view bytes, std::string_view ext)
{
    if (ext == ".ogg") return bytes.substr(0, 4) == "OggS";
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

// Music that owns its stream and the bytes the stream decodes from; the stream goes first.
class mixer_music : public audio_clip {
public:
    mixer_music(std::string name, std::string bytes) : audio_clip(std::move(name), nullptr, true), bytes_(std::move(bytes))
    {
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1);
    }
    ~mixer_music() override { Mix_FreeMusic(music_); }
    mixer_music(const mixer_music&) = delete;
    mixer_music& operator=(const mixer_music&) = delete;
    // The stream, or none when the bytes do not decode.
    Mix_Music* get_music() const { return music_; }

private:
    std::string bytes_;  // what the stream reads as it plays
    Mix_Music* music_ = nullptr;
};

}  // namespace

std::unique_ptr<mixer_audio_backend> mixer_audio_backend::open(resource_source sounds, std::string& error, int buffer_frames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, buffer_frames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<mixer_audio_backend> backend(new mixer_audio_backend(std::move(sounds)));
    backend->channels_ = Mix_AllocateChannels(first_channel_count);
    return backend;
}

mixer_audio_backend::~mixer_audio_backend()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tries the clip's file as Ogg Vorbis, then as WAV, read whole from the resources (a FIFO under
// a clip's name would stop an open by the mixer); make turns the bytes (and the extension they
// were read under) into a clip or returns none, and then the next kind is tried. A file that
// is there but can't be read is logged.
template <class Make>
static std::unique_ptr<audio_clip> load_first_sound(const resource_source& sounds, std::string_view name,
                                                    const char* what, Make make)
{
    for (const char* ext : {".ogg", ".wav"}) {
        const std::string path = sounds.get_path(std::string(name) + ext);
        file_read file = sounds.get_files().read_file(path, resource_kind::sound);
        if (!file.text) {
            if (!file.is_missing)
                SDL_Log("%s %s failed: %s", what, sounds.get_files().get_location(path).c_str(), file.reason.c_str());
            continue;
        }
        if (std::unique_ptr<audio_clip> clip = make(std::move(*file.text), ext)) return clip;
    }
    return nullptr;
}

std::unique_ptr<audio_clip> mixer_audio_backend::load_clip(std::string_view name)
{
    return load_first_sound(sounds_, name, "sound", [&](std::string bytes, std::string_view ext) -> std::unique_ptr<audio_clip> {
        if (!is_sound_of_kind(bytes, ext)) return nullptr;
        return std::make_unique<mixer_clip>(std::string(name), std::move(bytes));
    });
}

std::unique_ptr<audio_clip> mixer_audio_backend::load_music(std::string_view name)
{
    return load_first_sound(sounds_, name, "music", [&](std::string bytes, std::string_view) -> std::unique_ptr<audio_clip> {
        auto music = std::make_unique<mixer_music>(std::string(name), std::move(bytes));
        if (!music->get_music()) return nullptr;
        return music;
    });
}

int mixer_audio_backend::make_voice(int slot)
{
    const int voice = next_serial_ * voice_slots + slot;
    next_serial_ = next_serial_ >= std::numeric_limits<int>::max() / voice_slots - 1 ? 0 : next_serial_ + 1;
    return voice;
}

int mixer_audio_backend::play_channel(const audio_clip& clip, bool loop)
{
    auto* chunk = static_cast<Mix_Chunk*>(clip.get_data());
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channels_ < max_channels) {
        // Every channel is busy: make room rather than drop the sound.
        channels_ = Mix_AllocateChannels(std::min(channels_ * 2, max_channels));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= max_channels) return -1;
    const int voice = make_voice(channel);
    voices_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

int mixer_audio_backend::play_voice(const audio_clip& clip, bool loop)
{
    if (!clip.is_streamed()) return play_channel(clip, loop);
    // The mixer has one music stream: new music cuts what it played, as a source's play() does.
    Mix_Music* music = static_cast<const mixer_music&>(clip).get_music();
    if (!music || Mix_PlayMusic(music, loop ? -1 : 1) != 0) return -1;
    music_voice_ = make_voice(music_slot);
    return music_voice_;
}

void mixer_audio_backend::stop_voice(int voice)
{
    if (voice < 0) return;
    const int slot = voice % voice_slots;
    if (slot == music_slot) {
        if (voice != music_voice_) return;
        music_voice_ = -1;
        Mix_HaltMusic();
        return;
    }
    if (slot >= channels_ || voices_[static_cast<std::size_t>(slot)] != voice) return;
    voices_[static_cast<std::size_t>(slot)] = -1;
    Mix_HaltChannel(slot);
}

void mixer_audio_backend::set_paused(bool paused)
{
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace engine
