// Sound: clips loaded by name from resources/sound, and audio sources that play them. An
// audio source is the game's one output per sound player: a clip, looping on or off, play
// from the start (cutting what the source played), one-shots that overlap, and stop. The
// sound device sits behind audio_backend, so a headless run or a test plays in silence and
// the sources still keep their state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/resource_file.h"
#include "engine/core/name_hash.h"

namespace engine {

// One loaded sound.
class audio_clip {
public:
    audio_clip(std::string name, void* data, bool is_streamed = false)
        : name_(std::move(name)), data_(data), is_streamed_(is_streamed) {}
    virtual ~audio_clip() = default;
    // The clip's name (file name without extension).
    const std::string& get_name() const { return name_; }
    // The back end's sample data, or none; a device may make it here, on first asking.
    virtual void* get_data() const { return data_; }
    // Whether the clip is decoded as it plays (music) rather than held decoded (effects).
    bool is_streamed() const { return is_streamed_; }

private:
    std::string name_;
    void* data_;
    bool is_streamed_;
};

// The sound device.
class audio_backend {
public:
    virtual ~audio_backend() = default;
    // Loads resources/sound/NAME (.ogg or .wav), or none.
    virtual std::unique_ptr<audio_clip> load_clip(std::string_view name) = 0;
    // Loads NAME as music, decoded a little at a time as it plays; a device that cannot
    // stream loads it as any other clip.
    virtual std::unique_ptr<audio_clip> load_music(std::string_view name) { return load_clip(name); }
    // Starts a voice for a source; returns a voice handle (negative: none).
    virtual int play_voice(const audio_clip& clip, bool loop) = 0;
    // Stops a voice started by play_voice.
    virtual void stop_voice(int voice) = 0;
    // Pauses or resumes every voice (the app going to the background).
    virtual void set_paused(bool paused) = 0;
};

// Clips by name, each loaded once.
class audio_library {
public:
    explicit audio_library(audio_backend* backend) : backend_(backend) {}
    // The clip NAME, or none when it has no file (remembered).
    const audio_clip* load_clip(std::string_view name);
    // The music NAME, streamed where the device can, or none (remembered).
    const audio_clip* load_music(std::string_view name);

private:
    audio_backend* backend_;
    name_map<std::unique_ptr<audio_clip>> clips_;  // null: missing
    name_map<std::unique_ptr<audio_clip>> music_;  // null: missing
};

// A sound device that plays nothing: headless runs and machines without sound. Clips exist
// when their file does, and voices are handed out as usual, so the game behaves the same.
class silent_audio_backend : public audio_backend {
public:
    // Clips are looked for in sounds ("sound" among the game's resources).
    explicit silent_audio_backend(resource_source sounds) : sounds_(std::move(sounds)) {}
    // A clip without data when resources/sound/NAME.ogg or .wav exists, else none.
    std::unique_ptr<audio_clip> load_clip(std::string_view name) override;
    // A fresh voice handle.
    int play_voice(const audio_clip& clip, bool loop) override;
    // Nothing to stop.
    void stop_voice(int) override {}
    // Nothing to pause.
    void set_paused(bool) override {}

private:
    resource_source sounds_;
    int next_voice_ = 0;
};

class audio_source {
public:
    explicit audio_source(audio_backend* backend) : backend_(backend) {}
    ~audio_source();
    audio_source(const audio_source&) = delete;
    audio_source& operator=(const audio_source&) = delete;

    // The clip that play() starts.
    void set_clip(const audio_clip* clip) { clip_ = clip; }
    const audio_clip* get_clip() const { return clip_; }
    // Whether play() loops the clip.
    void set_loop(bool loop) { loop_ = loop; }
    bool is_looping() const { return loop_; }
    // Starts the clip from its beginning; stops what this source's play() started before.
    void play();
    // Plays a clip once on top of whatever sounds; one-shots overlap.
    void play_one_shot(const audio_clip* clip);
    // Stops everything this source started.
    void stop();
    // Number of play() and play_one_shot() calls that reached the device (tests).
    int get_play_count() const { return play_count_; }

private:
    audio_backend* backend_;
    const audio_clip* clip_ = nullptr;
    bool loop_ = false;
    int voice_ = -1;                 // what play() started
    int one_shot_voices_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int next_one_shot_ = 0;
    int play_count_ = 0;
};

}  // namespace engine
