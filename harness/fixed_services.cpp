// The harness's services.
#include "harness/fixed_services.h"

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <unistd.h>

#include "engine/services/clocks.h"
#include "engine/core/image_file.h"
#include "engine/core/png_header.h"
#include "engine/core/resource_file.h"

#ifndef QUILL_HARNESS_RESOURCES
// Used when the build defines no folder of its own; being relative, it is resolved against the
// working directory of the process.
#define QUILL_HARNESS_RESOURCES "resources"
#endif

namespace harness {

// ---- Services ---------------------------------------------------------------------------

float fake_rng::get_range_float(float min, float /*max*/)
{
    // Scripted values come back as they stand, without being fitted to the range. With floats
    // holding only 0.5, two calls for (2, 3) return 0.5 and then 2, the min.
    return next_float_ < floats.size() ? floats[next_float_++] : min;
}

int fake_rng::get_range_int(int min, int /*max*/)
{
    // Ints have a cursor of their own, so drawing floats never uses up a scripted int.
    return next_int_ < ints.size() ? ints[next_int_++] : min;
}

int memory_prefs::get_int(std::string_view key, int def) const
{
    auto it = values.find(key);
    if (it == values.end()) return def;
    // A key that holds a string yields def, as a missing key does.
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
    // Whole lines are compared, not parts of them; each match adds 1.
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

std::optional<std::string> overlay_resources::load_text(std::string_view path) const
{
    // A text set in the map hides the file at the same path, and is found even when the folder is
    // switched off.
    if (auto it = texts.find(path); it != texts.end()) return it->second;
    if (!use_resource_folder) return std::nullopt;
    // As the game reads its resources, so that a test or a soak meets the same refusals.
    return engine::folder_resources::load_text(path);
}

std::string get_image_name(const engine::sprite_renderer* r)
{
    // The empty string stands for three cases: no renderer, no image, or an image that is not a
    // named_sprite.
    if (!r || !r->image) return "";
    const auto* s = dynamic_cast<const named_sprite*>(r->image);
    return s ? s->name : "";
}

// ---- Services for long runs --------------------------------------------------------------


void ring_log::write_line(std::string_view line)
{
    // The next slot is the running count modulo the ring size, so the oldest line is overwritten;
    // the check keeps an empty ring from dividing by zero.
    if (!lines_.empty()) lines_[count_ % lines_.size()].assign(line);
    ++count_;
    // Counts cover every line written, including those the ring has since dropped, and one line
    // may count for several prefixes.
    for (auto& [prefix, n] : prefixes_)
        if (line.starts_with(prefix)) ++n;
}

std::vector<std::string> ring_log::get_lines() const
{
    std::vector<std::string> out;
    const std::uint64_t keep = lines_.size();
    // Oldest line still held. With 3 slots and 5 lines written, first is 2, and the loop reads
    // slots 2, 0, 1. With no slots, first equals count_, so the modulo is never reached.
    const std::uint64_t first = count_ > keep ? count_ - keep : 0;
    for (std::uint64_t i = first; i < count_; ++i) out.push_back(lines_[i % keep]);
    return out;
}

std::uint64_t ring_log::get_prefix_count(std::string_view prefix) const
{
    for (const auto& [p, n] : prefixes_)
        if (p == prefix) return n;
    return 0;
}

void counting_trace::record(std::string_view event)
{
    // The kind is the first word: "se 3" counts under "se". Without a space, find gives npos and
    // the whole event is the kind.
    const std::string_view kind = event.substr(0, event.find(' '));
    if (auto it = counts_.find(kind); it != counts_.end()) ++it->second;
    else counts_.emplace(std::string(kind), 1);
}

std::uint64_t counting_trace::get_count(std::string_view kind) const
{
    const auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
}

std::unique_ptr<engine::sprite> png_size_loader::load_image(std::string_view name)
{
    // The game refuses the same images, so the soak sees the same missing ones.
    const std::optional<engine::image_file> file = engine::find_image_file(files_, folder_, name);
    if (!file || !engine::is_image_size_allowed({file->pixel_width, file->pixel_height})) return nullptr;
    // The sprite has a size but a null texture, so no pixels are held.
    return std::make_unique<engine::sprite>(file->get_width(), file->get_height(), nullptr);
}

bool in_place_prefs::flush()
{
    // The old contents are gone as soon as the file opens, so a stop between the writes below
    // leaves only the beginning of the new text.
    const int fd = ::open(get_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = get_file_text();
    bool ok = true;
    for (std::size_t at = 0; at < text.size() && ok; at += 64) {
        const std::size_t n = std::min<std::size_t>(64, text.size() - at);
        // 150 bytes go out as 64, 64 and 22. A short write counts as failure and ends the loop.
        ok = ::write(fd, text.data() + at, n) == static_cast<ssize_t>(n);
    }
    // close stands first so that it runs even after a failed write.
    return ::close(fd) == 0 && ok;
}

engine::date_time jumping_clock::get_now_local() const
{
    // Integer ticks, like the harness's stepped clock, so 60 frames are exactly one second.
    const std::int64_t frame = frame_ > 0 ? frame_ : 0;
    // Multiplying before dividing keeps the rounding below one tick at any frame, instead of
    // letting it grow with the frame number.
    return engine::date_time::from_ticks(
        start_.get_ticks() + frame * engine::date_time::ticks_per_second / 60 + jumped_ticks_,
        engine::time_kind::local);
}

std::int64_t jumping_clock::get_offset_at_utc(std::int64_t utc_ticks) const
{
    return engine::get_process_offset_at_utc(utc_ticks);
}

std::string get_default_resource_dir() { return QUILL_HARNESS_RESOURCES; }

}  // namespace harness
