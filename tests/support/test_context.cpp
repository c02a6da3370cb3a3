// The test context's services.
#include "support/test_context.h"

#include <fstream>
#include <sstream>

#include "app/main_table.h"
#include "shell/state/host.h"
#include "shell/state/log.h"

namespace quill::testing {

// ---- Services ---------------------------------------------------------------------------

float fake_rng::get_range_float(float min, float /*max*/)
{
    return next_float_ < floats.size() ? floats[next_float_++] : min;
}

int fake_rng::get_range_int(int min, int /*max*/)
{
    return next_int_ < ints.size() ? ints[next_int_++] : min;
}

int memory_prefs::get_int(std::string_view key, int def) const
{
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

std::string memory_prefs::get_string(std::string_view key, std::string_view def) const
{
    auto it = values.find(key);
    if (it == values.end()) return std::string(def);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

bool memory_prefs::has_key(std::string_view key) const { return values.find(key) != values.end(); }

void memory_prefs::set_int(std::string_view key, int value) { values[std::string(key)] = value; }

void memory_prefs::set_string(std::string_view key, std::string_view value)
{
    values[std::string(key)] = std::string(value);
}

void memory_prefs::erase_all()
{
    values.clear();
    ++erase_count;
}

bool memory_prefs::flush()
{
    ++flush_count;
    return true;
}

bool recording_log::has_line(std::string_view text) const { return count_line(text) > 0; }

int recording_log::count_line(std::string_view text) const
{
    int n = 0;
    for (const std::string& l : lines) n += l == text;
    return n;
}

int recording_trace::count_event(std::string_view text) const
{
    int n = 0;
    for (const std::string& e : events) n += e == text;
    return n;
}

std::optional<std::string> test_resources::load_text(std::string_view path) const
{
    if (auto it = texts.find(path); it != texts.end()) return it->second;
    if (!use_resource_folder) return std::nullopt;
    std::ifstream in(std::string(QUILL_RESOURCES) + "/" + std::string(path) + ".txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string get_image_name(const engine::sprite_renderer* r)
{
    if (!r || !r->image) return "";
    const auto* s = dynamic_cast<const named_sprite*>(r->image);
    return s ? s->name : "";
}

// ---- Context ----------------------------------------------------------------------------

test_context::test_context()
{
    prefabs = std::make_unique<engine::prefab_library>(std::string(QUILL_RESOURCES) + "/prefab", sprites);
    world = std::make_unique<engine::scene>(*prefabs, &audio);
    ctx = std::make_unique<engine::context>(engine::context{*world, *prefabs, sprites, sounds, view, pointer, log,
                                                            clock, random, store, os, trace, files});
    register_behaviours(*prefabs);
    set_main_calls(make_main_calls());
    host::ctx = ctx.get();
    set_log_sink(&log);
}

test_context::~test_context()
{
    world.reset();
    set_log_sink(nullptr);
    host::ctx = nullptr;
}

void test_context::set_pointer_down(float x, float y)
{
    const engine::vec3 px = view.get_world_to_screen({x, y, 0});
    pointer = {true, px.x, px.y};
}

void test_context::set_pointer_up() { pointer.down = false; }

void test_context::run_frames(int n)
{
    for (int i = 0; i < n; ++i) {
        world->run_frame();
        ++ctx->frame;
    }
}

}  // namespace quill::testing
