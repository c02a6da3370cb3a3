// SDL_mixer behind audio_backend: clips as Mix_Chunk (Ogg Vorbis or WAV), voices on channels
// that grow in number when every one is busy, pause and resume of all of them at once.
#include "engine/sdl_audio.h"

#include <algorithm>
#include <limits>

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

namespace {

// Opening brings up SDL audio and the mixer, clips load by name, and playing puts a clip on a free
// channel and returns a voice number that stopping takes back. The number carries both the channel
// and a serial, so a number kept after its channel was reused stops nothing. Clips are shared with
// the mixer by pointer and must outlive no more than their own playing.
constexpr int first_channel_count = 16;

// A clip that owns its mixer chunk.
class mixer_clip : public audio_clip {
public:
    mixer_clip(std::string name, Mix_Chunk* chunk) : audio_clip(std::move(name), chunk) {}
    // Mix_FreeChunk first halts any channel still playing the chunk, so a clip may go while it
    // sounds.
    ~mixer_clip() override { Mix_FreeChunk(static_cast<Mix_Chunk*>(get_data())); }
    mixer_clip(const mixer_clip&) = delete;
    mixer_clip& operator=(const mixer_clip&) = delete;
};

}  // namespace

std::unique_ptr<mixer_audio_backend> mixer_audio_backend::open(std::string folder, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the cleanup calls, which could replace it.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<mixer_audio_backend> backend(new mixer_audio_backend(std::move(folder)));
    backend->channels_ = Mix_AllocateChannels(first_channel_count);
    return backend;
}

mixer_audio_backend::~mixer_audio_backend()
{
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<audio_clip> mixer_audio_backend::load_clip(std::string_view name)
{
    // When both files exist, the Ogg one wins.
    for (const char* ext : {".ogg", ".wav"}) {
        const std::string path = folder_ + "/" + std::string(name) + ext;
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) return std::make_unique<mixer_clip>(std::string(name), chunk);
    }
    return nullptr;
}

int mixer_audio_backend::play_voice(const audio_clip& clip, bool loop)
{
    auto* chunk = static_cast<Mix_Chunk*>(clip.get_data());
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channels_ < max_channels) {
        // Every channel is busy: make room rather than drop the sound.
        channels_ = Mix_AllocateChannels(std::min(channels_ * 2, max_channels));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    // The caller gets -1 for no voice; past this check the channel is a valid index for voices_.
    if (channel < 0 || channel >= max_channels) return -1;
    // Serial 3 on channel 5 gives 3 * max_channels + 5, and the remainder by max_channels gives 5
    // back.
    const int voice = next_serial_ * max_channels + channel;
    // The serial restarts at 0 before the product above could overflow an int.
    next_serial_ = next_serial_ >= std::numeric_limits<int>::max() / max_channels - 1 ? 0 : next_serial_ + 1;
    voices_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void mixer_audio_backend::stop_voice(int voice)
{
    if (voice < 0) return;
    const int channel = voice % max_channels;
    // A later voice on the same channel has overwritten the entry, so an old number must not halt
    // it.
    if (channel >= channels_ || voices_[static_cast<std::size_t>(channel)] != voice) return;
    voices_[static_cast<std::size_t>(channel)] = -1;
    Mix_HaltChannel(channel);
}

void mixer_audio_backend::set_paused(bool paused)
{
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace engine
