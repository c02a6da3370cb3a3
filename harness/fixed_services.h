// The harness's services: fixed, recording and counting stand-ins for the engine's platform
// services, for the tests (a clock that stands still until told, an in-memory store, a
// recording log, trace and URL opener, images that remember their names, a silent sound
// device) and for the long runs of the soak, the benchmarks and the fuzzers (a log that keeps
// its last lines, counting trace, a clock that moves with the frames, images known by their
// size). They know no game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/audio.h"
#include "engine/core/date_time.h"
#include "engine/services/platform_services.h"
#include "engine/services/prefs_store.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/scene/sprite.h"

namespace harness {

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

// The one in-memory preference store: values in a map, flushes counted and never written.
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

// Texts from a map first (a stage a test or a benchmark feeds), then from a resource folder.
// Every other file comes from the folder.
class overlay_resources : public engine::folder_resources {
public:
    explicit overlay_resources(std::string root) : engine::folder_resources(std::move(root)) {}
    std::map<std::string, std::string, std::less<>> texts;  // path ("Text/001") to text
    bool use_resource_folder = true;                         // false: the map only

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
    std::set<std::string, std::less<>> missing;  // names that have no file (yet)

    std::unique_ptr<engine::sprite> load_image(std::string_view name) override
    {
        if (missing.find(name) != missing.end()) return nullptr;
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

// ---- Services for long runs --------------------------------------------------------------

// Keeps the last lines only, so that a run of millions of frames holds a bounded log that a
// failure report can still show.
class ring_log : public engine::log_sink {
public:
    explicit ring_log(std::size_t keep = 64) : lines_(keep) {}
    void write_line(std::string_view line) override;
    // The lines kept, oldest first.
    std::vector<std::string> get_lines() const;
    // Lines written so far, kept or not.
    std::uint64_t get_count() const { return count_; }
    // Lines written so far that start with prefix (counted only for prefixes set beforehand).
    std::uint64_t get_prefix_count(std::string_view prefix) const;
    // Starts counting lines that start with prefix.
    void count_prefix(std::string prefix) { prefixes_.emplace_back(std::move(prefix), 0); }

private:
    std::vector<std::string> lines_;
    std::uint64_t count_ = 0;
    std::vector<std::pair<std::string, std::uint64_t>> prefixes_;
};

// Counts the events that leave the game, by their first word ("se", "bgm", "url", "ad").
class counting_trace : public engine::tracer {
public:
    void record(std::string_view event) override;
    // Events whose first word is kind.
    std::uint64_t get_count(std::string_view kind) const;

private:
    std::map<std::string, std::uint64_t, std::less<>> counts_;
};

// A platform of kind "other" that opens nothing.
class quiet_platform : public engine::platform {
public:
    engine::platform_kind get_kind() const override { return engine::platform_kind::other; }
    void open_url(std::string_view) override { ++opened; }
    std::uint64_t opened = 0;  // addresses asked for
};

// Sprites that know their size from the PNG header; no pixels are read.
class png_size_loader : public engine::image_loader {
public:
    // Images are read from folder of files, which outlive the loader.
    png_size_loader(const engine::resource_reader& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
    std::unique_ptr<engine::sprite> load_image(std::string_view name) override;

private:
    const engine::resource_reader& files_;
    std::string folder_;
};

// start + frame / 60 s, plus the jumps a player makes by leaving the app or setting the
// device's clock.
class jumping_clock : public engine::clock {
public:
    jumping_clock(engine::date_time start, const std::int64_t& frame) : start_(start), frame_(frame) {}
    engine::date_time get_now_local() const override;
    std::int64_t get_offset_at_utc(std::int64_t utc_ticks) const override;
    // Moves the clock by seconds (negative: back) from now on.
    void jump(std::int64_t seconds) { jumped_ticks_ += seconds * engine::date_time::ticks_per_second; }

private:
    engine::date_time start_;
    const std::int64_t& frame_;
    std::int64_t jumped_ticks_ = 0;
};

// A store that flushes by rewriting its file in place, in small pieces, the way a careless
// store would: a kill in the middle leaves a torn file. Only for showing that the crash test
// catches what it is meant to catch.
class in_place_prefs : public engine::file_prefs {
public:
    in_place_prefs(std::string folder, engine::log_sink& log) : engine::file_prefs(std::move(folder), log) {}
    bool flush() override;
};

// The source tree's resource folder (the build knows it).
std::string get_default_resource_dir();

}  // namespace harness
