// The services the game asks of its platform, each behind a small interface: the log, the
// wall clock, random numbers, the preference store, the operating system (platform kind and
// open-URL), the trace of what leaves the game, and text resources. The windowed game gets
// the real implementations, tests and headless runs get fixed or recording ones, and the
// game's code cannot tell which.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/resource_file.h"
#include "engine/core/types.h"

namespace engine {

// ---- Log --------------------------------------------------------------------------------

// Receives every log line of the game, in order.
class log_sink {
public:
    virtual ~log_sink() = default;
    // Writes one line (no line end in the text).
    virtual void write_line(std::string_view line) = 0;
};

// ---- Clock ------------------------------------------------------------------------------

// The device's wall clock, and the rules of the device's zone.
class clock : public time_zone {
public:
    // The current local time (kind local).
    virtual date_time get_now_local() const = 0;
};

// ---- Random numbers ---------------------------------------------------------------------

// The game's source of random numbers.
class rng {
public:
    virtual ~rng() = default;
    // A float in [min, max], both ends possible.
    virtual float get_range_float(float min, float max) = 0;
    // An int in [min, max): max itself never; min when max <= min.
    virtual int get_range_int(int min, int max) = 0;
};

// ---- Preference store -------------------------------------------------------------------

// Which of the store's generations: the one last written, or the one it replaced.
enum class prefs_generation { current, previous };

// What reading one generation of the store found.
struct prefs_reading {
    bool is_found = true;                   // there was something to read
    bool is_readable = true;                // it could be read whole (else see reason)
    std::string reason;                     // why it could not be read
    int skipped_lines = 0;                  // lines dropped as damaged
    std::vector<std::string> damaged_keys;  // the keys of those lines, where still legible
};

// The persistent key-value store of ints and strings under text keys.
class prefs {
public:
    virtual ~prefs() = default;
    // What reading the contents held now found (a store without a file: found and whole).
    virtual prefs_reading get_reading() const { return {}; }
    // Replaces the contents with one generation as stored and says what reading it found; a
    // store that keeps no earlier generation finds none (and keeps its contents).
    virtual prefs_reading load_generation(prefs_generation which)
    {
        prefs_reading none;
        none.is_found = which == prefs_generation::current;
        return none;
    }
    // The int under key, or def when there is none (or it holds a string).
    virtual int get_int(std::string_view key, int def) const = 0;
    // The string under key, or def when there is none (or it holds an int).
    virtual std::string get_string(std::string_view key, std::string_view def) const = 0;
    // Whether any value is stored under key.
    virtual bool has_key(std::string_view key) const = 0;
    // Stores an int under key, replacing any value.
    virtual void set_int(std::string_view key, int value) = 0;
    // Stores a string under key, replacing any value.
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    // Removes every key.
    virtual void erase_all() = 0;
    // Makes the current contents durable; false when the storage refused.
    virtual bool flush() = 0;
};

// ---- Operating system -------------------------------------------------------------------

// What the game needs of the operating system itself.
class platform {
public:
    virtual ~platform() = default;
    // The platform the app runs on.
    virtual platform_kind get_kind() const = 0;
    // Asks the system to open a web address; the game never learns the outcome.
    virtual void open_url(std::string_view address) = 0;
};

// ---- Trace ------------------------------------------------------------------------------

// Records what a player would hear or see leave the game (sounds, music, opened addresses,
// advertisements), one event per call; the headless harness writes them with the frame.
class tracer {
public:
    virtual ~tracer() = default;
    // Records one event, for example "se 3" or "ad inter play".
    virtual void record(std::string_view event) = 0;
};

// ---- Resources --------------------------------------------------------------------------

// Read access to the app's resources: every file of them (pictures, sounds, templates) by
// its path, and the texts by name.
class resources : public resource_reader {
public:
    // The whole text at the resource path (for example "Text/001"), or nothing.
    virtual std::optional<std::string> load_text(std::string_view path) const = 0;
};

}  // namespace engine
