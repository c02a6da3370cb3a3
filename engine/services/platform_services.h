// The app's own implementations of the log, the trace, the operating system services and the
// text resources, and the search for the resource folder. The log and the trace can also go
// to files (the harness's --log and --trace), written exactly as the game hands them over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/services.h"

namespace engine {

// ---- Log and trace ----------------------------------------------------------------------

// A buffered output file that is open or not; a failed write shows when it is closed.
class output_file {
public:
    output_file() = default;
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Starts writing path (truncated); false with a message when it cannot.
    bool open(const std::string& path, std::string& error);
    // Writes the file out and closes it; false with a message when a write failed.
    bool close(std::string& error);
    // The open file, or none.
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

// Every line to SDL's log (when echo is on) and to a file (when one is open).
class app_log : public log_sink {
public:
    explicit app_log(bool echo) : echo_(echo) {}
    // Starts writing every line to path (truncated); false with a message when it cannot.
    bool open_file(const std::string& path, std::string& error) { return file_.open(path, error); }
    // Writes the file out; false with a message when a write failed.
    bool close_file(std::string& error) { return file_.close(error); }
    void write_line(std::string_view line) override;

private:
    bool echo_;
    output_file file_;
};

// "F event" lines, F the frame now running; nothing is kept without a file.
class frame_tracer : public tracer {
public:
    explicit frame_tracer(const std::int64_t& frame) : frame_(frame) {}
    // Starts writing events to path (truncated); false with a message when it cannot.
    bool open_file(const std::string& path, std::string& error) { return file_.open(path, error); }
    // Writes the file out; false with a message when a write failed.
    bool close_file(std::string& error) { return file_.close(error); }
    void record(std::string_view event) override;

private:
    const std::int64_t& frame_;
    output_file file_;
};

// ---- Operating system -------------------------------------------------------------------

// SDL's view of the platform; every open-URL request is traced as "url ADDRESS", and opened
// only when opening is allowed (never in a headless run).
class system_platform : public platform {
public:
    system_platform(tracer& trace, bool open_urls) : trace_(trace), open_urls_(open_urls) {}
    platform_kind get_kind() const override;
    void open_url(std::string_view address) override;
    // Hands every address to be opened to opener instead of SDL (the browser page opens it
    // itself, inside the player's next tap); an empty one goes back to SDL.
    void set_url_opener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    // Reports kind from now on instead of SDL's platform (a browser page knows the phone it
    // runs on; SDL only knows it is in a browser).
    void set_kind(platform_kind kind) { kind_ = kind; }

private:
    tracer& trace_;
    bool open_urls_;
    std::function<void(const std::string&)> opener_;  // set: opens instead of SDL
    std::optional<platform_kind> kind_;               // set: reported instead of SDL's
};

// The kind for SDL's platform name ("Android", "iOS", anything else).
platform_kind get_platform_kind(std::string_view sdl_platform_name);

// ---- Resources --------------------------------------------------------------------------

// The resources in a folder: "image/ball.png" is the file below it, the text "Text/001" the
// file Text/001.txt.
class folder_resources : public resources {
public:
    explicit folder_resources(std::string root) : files_(std::move(root)) {}
    std::optional<std::string> load_text(std::string_view path) const override;
    file_read read_file(std::string_view path, resource_kind kind) const override { return files_.read_file(path, kind); }
    file_read read_head(std::string_view path, resource_kind kind, std::size_t head_bytes) const override
    {
        return files_.read_head(path, kind, head_bytes);
    }
    std::string get_location(std::string_view path) const override { return files_.get_location(path); }
    // The folder itself.
    const std::string& get_root() const { return files_.get_root(); }

private:
    folder_reader files_;
};

// The resource folder: chosen (when not empty), else resources/ next to the executable, else
// the installed share/NAME/resources (name: the program's), else the source tree's resources/.
std::string find_resource_folder(const std::string& chosen, const std::string& name);

}  // namespace engine
