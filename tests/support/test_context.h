// A whole engine context of fixed and recording services for tests: an in-memory store, a
// clock that stands still until told, a recording log, trace and URL opener, resources from a
// map or the real resource folder, and a real scene without a window or a sound device.
// Making one installs it as the game's host (and its log as the game's log); the destructor
// takes it away again.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/context.h"

namespace quill::testing {

// ---- Fixed and recording services -------------------------------------------------------

class fake_clock : public engine::clock {
public:
    engine::date_time now = engine::date_time::from_civil({2026, 1, 15, 10, 0, 0}, engine::time_kind::local);
    std::int64_t zone_offset = 9 * 3600;  // seconds east of UTC, the same all year

    engine::date_time get_now_local() const override { return now; }
    std::int64_t get_offset_at_utc(std::int64_t) const override { return zone_offset; }
};

// Returns the low end of every range unless told otherwise.
class fake_rng : public engine::rng {
public:
    std::vector<float> floats;  // handed out in turn, then the range's low end
    std::vector<int> ints;      // handed out in turn, then the range's low end

    float get_range_float(float min, float max) override;
    int get_range_int(int min, int max) override;

private:
    std::size_t next_float_ = 0;
    std::size_t next_int_ = 0;
};

class memory_prefs : public engine::prefs {
public:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values;
    int flush_count = 0;  // flushes so far
    int erase_count = 0;  // erase_all calls so far

    int get_int(std::string_view key, int def) const override;
    std::string get_string(std::string_view key, std::string_view def) const override;
    bool has_key(std::string_view key) const override;
    void set_int(std::string_view key, int value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void erase_all() override;
    bool flush() override;
};

class recording_log : public engine::log_sink {
public:
    std::vector<std::string> lines;
    void write_line(std::string_view line) override { lines.emplace_back(line); }
    // Whether some line equals text.
    bool has_line(std::string_view text) const;
    // Lines equal to text.
    int count_line(std::string_view text) const;
};

class recording_trace : public engine::tracer {
public:
    std::vector<std::string> events;
    void record(std::string_view event) override { events.emplace_back(event); }
    // Events equal to text.
    int count_event(std::string_view text) const;
};

class fake_platform : public engine::platform {
public:
    engine::platform_kind kind = engine::platform_kind::other;
    std::vector<std::string> opened;  // addresses asked for, in order

    engine::platform_kind get_kind() const override { return kind; }
    void open_url(std::string_view address) override { opened.emplace_back(address); }
};

// Texts from a map first, then from the real resource folder.
class test_resources : public engine::resources {
public:
    std::map<std::string, std::string, std::less<>> texts;
    bool use_resource_folder = true;

    std::optional<std::string> load_text(std::string_view path) const override;
};

// Every image name loads as a stand-in sprite that remembers its name, so tests can ask
// which picture an object shows.
class named_sprite : public engine::sprite {
public:
    explicit named_sprite(std::string_view n) : engine::sprite(64, 64, nullptr), name(n) {}
    std::string name;  // the image name it was loaded for
};

class named_image_loader : public engine::image_loader {
public:
    std::unique_ptr<engine::sprite> load_image(std::string_view name) override
    {
        return std::make_unique<named_sprite>(name);
    }
};

// A sound device that hears nothing but knows every clip name and counts its voices.
class fake_audio_backend : public engine::audio_backend {
public:
    int voices_started = 0;  // play_voice calls
    int voices_stopped = 0;  // stop_voice calls

    std::unique_ptr<engine::audio_clip> load_clip(std::string_view name) override
    {
        return std::make_unique<engine::audio_clip>(std::string(name), nullptr);
    }
    int play_voice(const engine::audio_clip&, bool) override { return voices_started++; }
    void stop_voice(int) override { ++voices_stopped; }
    void set_paused(bool) override {}
};

// The image name an object shows, or "" when it shows none.
std::string get_image_name(const engine::sprite_renderer* r);

// ---- The context ------------------------------------------------------------------------

class test_context {
public:
    // Templates come from the real resources/prefab folder; images are stand-ins that remember
    // their names; sounds go to a silent device that knows every clip.
    test_context();
    ~test_context();
    test_context(const test_context&) = delete;
    test_context& operator=(const test_context&) = delete;

    // Presses or moves the pointer at virtual (x, y) for the next frames.
    void set_pointer_down(float x, float y);
    // Releases the pointer.
    void set_pointer_up();
    // Runs n frames of the scene (frame counter included).
    void run_frames(int n = 1);

    fake_clock clock;
    fake_rng random;
    memory_prefs store;
    recording_log log;
    recording_trace trace;
    fake_platform os;
    test_resources files;
    named_image_loader images;
    engine::sprite_cache sprites{&images};
    fake_audio_backend audio;
    engine::audio_library sounds{&audio};
    engine::camera view;
    engine::pointer_state pointer;
    std::unique_ptr<engine::prefab_library> prefabs;
    std::unique_ptr<engine::scene> world;
    std::unique_ptr<engine::context> ctx;
};

}  // namespace quill::testing
