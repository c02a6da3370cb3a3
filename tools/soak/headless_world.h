// A whole game without a window, for the makers' long-running checks: the monkey soak, the
// crash test of the save, the benchmarks and the fuzz target of the save loader. It builds the
// engine's context from the same services a headless run of the game uses (a seeded random
// source, a clock that moves 1/60 s per frame, the preference store file, the resource
// folder, a silent sound device) and starts the game through its real start-up glue,
// quill::game_boot. Nothing is drawn: images are known by their size only, read from the
// PNG header, and a name without a file stays missing, as in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/context.h"
#include "engine/prefab.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/boot.h"

namespace quill::soak {

// ---- Services ---------------------------------------------------------------------------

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

// Texts from a map first (a stage fed by a benchmark), then from the resource folder.
class override_resources : public engine::resources {
public:
    explicit override_resources(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> load_text(std::string_view path) const override;
    std::map<std::string, std::string, std::less<>> texts;  // path ("Text/001") to text

private:
    std::string root_;
};

// Sprites that know their size from the PNG header; no pixels are read.
class png_size_loader : public engine::image_loader {
public:
    explicit png_size_loader(std::string folder) : folder_(std::move(folder)) {}
    std::unique_ptr<engine::sprite> load_image(std::string_view name) override;

private:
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

// The store's file format and contents without a file: flushes succeed and write nothing.
class unwritten_prefs : public engine::file_prefs {
public:
    explicit unwritten_prefs(engine::log_sink& log) : engine::file_prefs("", log) {}
    bool flush() override { return true; }
};

// A store that flushes by rewriting its file in place, in small pieces, the way a careless
// store would: a kill in the middle leaves a torn file. Only for showing that the crash test
// catches what it is meant to catch.
class in_place_prefs : public engine::file_prefs {
public:
    in_place_prefs(std::string folder, engine::log_sink& log) : engine::file_prefs(std::move(folder), log) {}
    bool flush() override;
};

// ---- The world --------------------------------------------------------------------------

struct world_options {
    std::string resource_dir;   // empty: the source tree's resources/
    std::string data_dir;       // folder of preferences.tsv; empty: a store that is never written
    bool in_place_store = false;  // the store rewrites its file in place (in_place_prefs)
    std::uint64_t seed = 1;     // the game's random numbers
    std::string ads = "ready";  // the advertising stand-in's mode
    engine::date_time start = engine::date_time::from_civil({2026, 1, 15, 10, 0, 0}, engine::time_kind::local);
    int screen_w = 1080;        // pixels
    int screen_h = 1920;
};

class headless_world {
public:
    explicit headless_world(const world_options& options);
    ~headless_world();
    headless_world(const headless_world&) = delete;
    headless_world& operator=(const headless_world&) = delete;

    // Makes this world's services the game's (host::ctx and the log), without starting the
    // game: for code that calls the game's operations directly.
    void set_as_host();
    // Loads the store and starts the game (the main object starts in the first frame).
    void begin();
    // Runs one frame with the pointer as set.
    void run_frame();
    // Puts the pointer down at virtual (x, y), or up.
    void set_pointer(bool down, float x = 0, float y = 0);
    // The quit handlers, then the game lets go of the engine.
    void end();

    // The service of each kind, for the checks.
    engine::context& get_context() { return *ctx_; }

    world_options options;
    std::int64_t frame_now = 0;
    ring_log log;
    counting_trace trace;
    jumping_clock time;
    engine::seeded_rng random;
    std::unique_ptr<engine::file_prefs> store;  // the file store, or one that never writes
    quiet_platform os;
    override_resources files;
    png_size_loader images;
    engine::sprite_cache sprites;
    engine::silent_audio_backend audio;
    engine::audio_library sounds;
    engine::prefab_library prefabs;
    std::unique_ptr<engine::scene> world;
    engine::camera view;
    engine::pointer_state pointer;

private:
    std::unique_ptr<engine::context> ctx_;
    quill::game_boot boot_;
    bool begun_ = false;
    bool ended_ = false;
};

// Loads the store of the host world into main as the start-up sequence does: stage states
// cleared, the daily-bonus moment at its start value, the version check, the load.
void load_as_startup();

// Saves, into the world's store, the progress of a player who has cleared stages 1 to
// cleared (the next one open), has seen the first launch's settings and every how-to panel;
// everything else is as the store held it. Call before begin().
void write_progress(headless_world& w, int cleared);

// The source tree's resource folder (the build knows it).
std::string get_default_resource_dir();

}  // namespace quill::soak
