// The headless world's services and start-up.
#include "tools/soak/headless_world.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/clocks.h"
#include "engine/image_file.h"
#include "engine/png_header.h"
#include "progress/player_data.h"
#include "shell/host.h"
#include "shell/log.h"
#include "shell/main.h"

namespace quill::soak {

// ---- Services ---------------------------------------------------------------------------

void ring_log::write_line(std::string_view line)
{
    // The slot is the running line number modulo the ring's size, so with 64 slots the 65th line
    // overwrites the first. A ring of zero slots stores nothing, which also keeps the modulo from
    // dividing by zero, while the counts go on.
    if (!lines_.empty()) lines_[count_ % lines_.size()].assign(line);
    ++count_;
    for (auto& [prefix, n] : prefixes_)
        if (line.starts_with(prefix)) ++n;
}

std::vector<std::string> ring_log::get_lines() const
{
    std::vector<std::string> out;
    const std::uint64_t keep = lines_.size();
    // Before the ring is full, the slots not yet written are left out. After 70 lines in 64 slots,
    // first is 6, so the loop reads slots 6 to 63 and then 0 to 5. With no slots, first equals
    // count_ and the loop body does not run.
    const std::uint64_t first = count_ > keep ? count_ - keep : 0;
    for (std::uint64_t i = first; i < count_; ++i) out.push_back(lines_[i % keep]);
    return out;
}

std::uint64_t ring_log::get_prefix_count(std::string_view prefix) const
{
    // A prefix that was not set beforehand gives 0, the same as one that no line has matched.
    for (const auto& [p, n] : prefixes_)
        if (p == prefix) return n;
    return 0;
}

void counting_trace::record(std::string_view event)
{
    // An event without a space is its own kind, because find then returns npos and substr takes
    // the whole text.
    const std::string_view kind = event.substr(0, event.find(' '));
    // The map's transparent comparison finds a kind without building a string; one is allocated
    // only the first time a kind is seen.
    if (auto it = counts_.find(kind); it != counts_.end()) ++it->second;
    else counts_.emplace(std::string(kind), 1);
}

std::uint64_t counting_trace::get_count(std::string_view kind) const
{
    const auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
}

std::optional<std::string> override_resources::load_text(std::string_view path) const
{
    if (const auto it = texts.find(path); it != texts.end()) return it->second;
    std::ifstream in(root_ + "/" + std::string(path) + ".txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<engine::sprite> png_size_loader::load_image(std::string_view name)
{
    // The game refuses the same images, so the soak sees the same missing ones.
    const std::optional<engine::image_file> file = engine::find_image_file(folder_, name);
    // The limit is tested on the file's pixel size, while the sprite takes its size from get_width
    // and get_height.
    if (!file || !engine::is_image_size_allowed({file->pixel_width, file->pixel_height})) return nullptr;
    return std::make_unique<engine::sprite>(file->get_width(), file->get_height(), nullptr);
}

bool in_place_prefs::flush()
{
    // O_TRUNC empties the old contents at once, so until the last piece is written the file holds
    // less than the full text.
    const int fd = ::open(get_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = get_file_text();
    bool ok = true;
    // A text of 150 bytes goes out as 64, 64 and 22. A short write counts as a failure and ends
    // the loop.
    for (std::size_t at = 0; at < text.size() && ok; at += 64) {
        const std::size_t n = std::min<std::size_t>(64, text.size() - at);
        ok = ::write(fd, text.data() + at, n) == static_cast<ssize_t>(n);
    }
    // The close stands first in the condition so that the descriptor is released even after a
    // failed write.
    return ::close(fd) == 0 && ok;
}

engine::date_time jumping_clock::get_now_local() const
{
    // Integer ticks, like the harness's stepped clock, so 60 frames are exactly one second.
    const std::int64_t frame = frame_ > 0 ? frame_ : 0;
    // The time is worked out afresh from the frame number, not added up frame by frame, so the
    // division's rounding cannot build up.
    return engine::date_time::from_ticks(
        start_.get_ticks() + frame * engine::date_time::ticks_per_second / 60 + jumped_ticks_,
        engine::time_kind::local);
}

std::int64_t jumping_clock::get_offset_at_utc(std::int64_t utc_ticks) const
{
    return engine::get_process_offset_at_utc(utc_ticks);
}

// ---- The world --------------------------------------------------------------------------

std::string get_default_resource_dir() { return QUILL_SOAK_RESOURCES; }

namespace {

std::string get_resource_dir(const world_options& o)
{
    return o.resource_dir.empty() ? get_default_resource_dir() : o.resource_dir;
}

std::unique_ptr<engine::file_prefs> make_store(const world_options& o, engine::log_sink& log)
{
    // An empty data_dir wins over in_place_store, since there is no folder to write in.
    if (o.data_dir.empty()) return std::make_unique<unwritten_prefs>(log);
    if (o.in_place_store) return std::make_unique<in_place_prefs>(o.data_dir, log);
    return std::make_unique<engine::file_prefs>(o.data_dir, log);
}

}  // namespace

// Members are built in the header's order, not this list's. frame_now and log must stay declared
// before time and store, which are handed references to them.
headless_world::headless_world(const world_options& o)
    : options(o),
      time(o.start, frame_now),
      random(o.seed),
      store(make_store(o, log)),
      files(get_resource_dir(o)),
      images(get_resource_dir(o) + "/image"),
      sprites(&images),
      audio(get_resource_dir(o) + "/sound"),
      sounds(&audio),
      prefabs(get_resource_dir(o) + "/prefab", sprites)
{
    world = std::make_unique<engine::scene>(prefabs, &audio);
    view.set_screen_size(o.screen_w, o.screen_h);
    // The context comes last because it needs the scene and the store to exist already.
    ctx_ = std::make_unique<engine::context>(
        engine::context{*world, prefabs, sprites, sounds, view, pointer, log, time, random, *store, os, trace, files});
}

headless_world::~headless_world()
{
    // The quit handlers need a living scene, so end() comes first. The explicit reset then
    // destroys the scene while boot_ and ctx_ still exist; left to member order, it would go after
    // them.
    end();
    world.reset();
}

void headless_world::set_as_host()
{
    // The host gets a bare pointer, so this world must outlive any game code that uses it.
    host::ctx = ctx_.get();
    set_log_sink(&log);
}

void headless_world::begin()
{
    // begun_ is not cleared by end(), so a world can be started once only.
    if (begun_) return;
    begun_ = true;
    if (!options.data_dir.empty()) store->load();
    engine::app_options app;
    app.headless = true;
    app.seed = options.seed;
    app.has_seed = true;
    app.ads = options.ads;
    app.screen_w = options.screen_w;
    app.screen_h = options.screen_h;
    boot_.begin_game(*ctx_, app);
}

void headless_world::run_frame()
{
    // The clock reads frame_now, so raising it after the scene has run keeps the time still within
    // a frame. The first frame is number 0.
    ctx_->frame = frame_now;
    world->run_frame();
    ++frame_now;
}

void headless_world::set_pointer(bool down, float x, float y)
{
    if (!down) {
        // A release keeps the last position and ignores x and y.
        pointer.down = false;
        return;
    }
    const engine::vec3 px = view.get_world_to_screen({x, y, 0});
    pointer = {true, px.x, px.y};
}

void headless_world::end()
{
    // A world that was not begun has nothing to quit, and the destructor's call does nothing after
    // an explicit end().
    if (!begun_ || ended_) return;
    ended_ = true;
    world->run_quit();
    boot_.end_game();
}

void load_as_startup()
{
    main::stage_info.fill(0);
    main::nextdaylytime = engine::date_time::from_civil({2020, 1, 1, 1, 0, 0}, engine::time_kind::unspecified);
    player_data::choose_generation();
    player_data::vertioncheck();
    player_data::load_all();
}

void write_progress(headless_world& w, int cleared)
{
    // The host must be set first, because the load and the save below reach the store through it.
    w.set_as_host();
    load_as_startup();
    main::stage_info.fill(0);
    // With cleared at 3, stages 1 to 3 become 2, stage 4 becomes 1 and the rest stay 0. When the
    // last stage is cleared too, no further one is opened.
    for (int s = 1; s <= cleared && s < main::max_data_stage; ++s) main::stage_info[static_cast<std::size_t>(s)] = 2;
    if (cleared + 1 < main::max_data_stage) main::stage_info[static_cast<std::size_t>(cleared) + 1] = 1;
    for (int i = 0; i <= 5; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;  // the how-to panels
    main::disp_info[21] = 1;                                                         // the first launch
    player_data::save_all();
}

}  // namespace quill::soak
