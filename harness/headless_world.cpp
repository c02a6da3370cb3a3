// The headless world: its services and the session on them.
#include "harness/headless_world.h"

namespace harness {

// ---- The world --------------------------------------------------------------------------

engine::date_time get_default_start()
{
    return engine::date_time::from_civil({2026, 1, 15, 10, 0, 0}, engine::time_kind::local);
}

namespace {

std::string get_resource_dir(const world_options& o)
{
    return o.resource_dir.empty() ? get_default_resource_dir() : o.resource_dir;
}

// An empty data_dir wins over in_place_store, which counts only when there is a folder to write
// to.
std::unique_ptr<engine::prefs> make_store(const world_options& o, engine::log_sink& log)
{
    if (o.data_dir.empty()) return std::make_unique<memory_prefs>();
    if (o.in_place_store) return std::make_unique<in_place_prefs>(o.data_dir, log);
    return std::make_unique<engine::file_prefs>(o.data_dir, log);
}

}  // namespace

// The services are declared before session_ in the class, so they are built first and outlive it.
// time holds a reference to frame_now, so it follows the frame count by itself.
headless_world::headless_world(const world_options& o, engine::game_hooks& game)
    : options(o),
      time(o.start, frame_now),
      random(o.seed),
      store(make_store(o, log)),
      file_store(dynamic_cast<engine::file_prefs*>(store.get())),
      files(get_resource_dir(o)),
      images(files, "image"),
      audio(engine::resource_source(files, "sound")),
      session_(std::make_unique<engine::session>(
          engine::session_services{log, trace, time, random, *store, os, files, &images, &audio},
          "prefab")),
      game_(game),
      world(session_->world.get()),
      view(session_->view),
      pointer(session_->pointer)
{
    view.set_screen_size(o.screen_w, o.screen_h);
}

headless_world::~headless_world()
{
    // The game has to end while its scene still exists; the scene then goes before the session
    // that owns it.
    end();
    session_->world.reset();
    session_.reset();
}

void headless_world::set_as_host() { session_->attach_game(game_); }

void headless_world::begin()
{
    // begun_ stays set after end(), so one world starts its game once.
    if (begun_) return;
    begun_ = true;
    // Null for memory_prefs; an in_place_prefs is a file_prefs too and is loaded here as well.
    if (file_store) file_store->load();
    engine::app_options app;
    app.headless = true;
    app.seed = options.seed;
    app.has_seed = true;
    app.screen_w = options.screen_w;
    app.screen_h = options.screen_h;
    for (const auto& [name, value] : options.game_values) app.set_game_value(name, value);
    session_->begin_game(game_, app);
}

void headless_world::run_frame()
{
    session_->run_frame(frame_now, pointer);
    // Raised after the frame, so the first frame runs as frame 0, at the start time.
    ++frame_now;
}

void headless_world::set_pointer(bool down, float x, float y)
{
    if (!down) {
        // The last position stays, so a release happens where the pointer was.
        pointer.down = false;
        return;
    }
    const engine::vec3 px = view.get_world_to_screen({x, y, 0});
    pointer = {true, px.x, px.y};
}

void headless_world::end()
{
    // The destructor calls this again after an explicit end(), so a repeat must do nothing.
    if (!begun_ || ended_) return;
    ended_ = true;
    session_->end_game(nullptr);
}

}  // namespace harness
