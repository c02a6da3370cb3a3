// The sound device on SDL_mixer. Every voice is a mixer channel, or the mixer's one music
// stream for a streamed clip; a voice handle carries the channel (or the stream) and a serial
// number, so stopping a voice whose channel has since been taken by another sound leaves that
// sound alone.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/scene/audio.h"

namespace engine {

// Sample frames in one buffer of the sound device: the window's (23 ms at 44.1 kHz), and the
// page's (93 ms), whose buffers are filled on the main thread between the page's other work:
// at a slow phone's pace a shorter one runs dry while a frame is drawn.
constexpr int window_buffer_frames = 1024;
constexpr int page_buffer_frames = 4096;

class mixer_audio_backend : public audio_backend {
public:
    // Opens the sound device; none (with the reason in error) when there is none.
    static std::unique_ptr<mixer_audio_backend> open(resource_source sounds, std::string& error,
                                                     int buffer_frames = window_buffer_frames);
    ~mixer_audio_backend() override;
    mixer_audio_backend(const mixer_audio_backend&) = delete;
    mixer_audio_backend& operator=(const mixer_audio_backend&) = delete;

    // The file's bytes when they begin as an Ogg Vorbis or WAV file; decoded when first played.
    std::unique_ptr<audio_clip> load_clip(std::string_view name) override;
    // The file's compressed bytes, kept for as long as the clip, decoded as the music plays.
    std::unique_ptr<audio_clip> load_music(std::string_view name) override;
    int play_voice(const audio_clip& clip, bool loop) override;
    void stop_voice(int voice) override;
    void set_paused(bool paused) override;

private:
    static constexpr int max_channels = 64;
    static constexpr int music_slot = max_channels;  // the stream's place in a voice handle
    static constexpr int voice_slots = max_channels + 1;

    // Starts a voice on a free channel, or -1.
    int play_channel(const audio_clip& clip, bool loop);
    // A new handle for a voice in slot.
    int make_voice(int slot);

    explicit mixer_audio_backend(resource_source sounds) : sounds_(std::move(sounds)) { voices_.fill(-1); }

    resource_source sounds_;
    int channels_ = 0;                          // channels allocated so far
    int next_serial_ = 0;
    std::array<int, max_channels> voices_{};    // voice handle now on each channel, or -1
    int music_voice_ = -1;                      // voice handle now on the music stream, or -1
};

}  // namespace engine
