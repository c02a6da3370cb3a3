// The log, the trace, the platform and the resource folder on SDL and stdio. Files are
// buffered and written out at the end of the run; a failed write is noticed when the file is
// closed, so the harness can still fail the run.
#include "engine/services/platform_services.h"

#include <filesystem>

#include <SDL.h>

#include "engine/core/resource_file.h"
#include "engine/core/text_escape.h"

#ifndef ENGINE_SOURCE_RESOURCES
#define ENGINE_SOURCE_RESOURCES "resources"
#endif
#ifndef ENGINE_INSTALL_DATADIR
#define ENGINE_INSTALL_DATADIR "/usr/local/share"
#endif

namespace engine {

// ---- Files ------------------------------------------------------------------------------

output_file::~output_file()
{
    std::string ignored;
    close(ignored);
}

bool output_file::open(const std::string& path, std::string& error)
{
    std::string ignored;
    close(ignored);
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) error = "cannot write " + path;
    return file_ != nullptr;
}

bool output_file::close(std::string& error)
{
    if (!file_) return true;
    const bool ok = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && closed) return true;
    error = "cannot write " + path_;
    return false;
}

// ---- Log --------------------------------------------------------------------------------

void app_log::write_line(std::string_view line)
{
    // Lines quote stage rows, store entries and names as they were read: escaped, a line
    // stays one line and sends nothing to the terminal.
    std::string escaped;
    if (!is_escape_free(line)) {
        append_escaped_text(escaped, line);
        line = escaped;
    }
    if (echo_) SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
    if (std::FILE* f = file_.get()) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
    }
}

// ---- Trace ------------------------------------------------------------------------------

void frame_tracer::record(std::string_view event)
{
    if (std::FILE* f = file_.get())
        std::fprintf(f, "%lld %.*s\n", static_cast<long long>(frame_), static_cast<int>(event.size()), event.data());
}

// ---- Operating system -------------------------------------------------------------------

platform_kind get_platform_kind(std::string_view sdl_platform_name)
{
    if (sdl_platform_name == "Android") return platform_kind::android;
    if (sdl_platform_name == "iOS") return platform_kind::iphone;
    return platform_kind::other;
}

platform_kind system_platform::get_kind() const { return kind_ ? *kind_ : get_platform_kind(SDL_GetPlatform()); }

void system_platform::open_url(std::string_view address)
{
    std::string event = "url ";
    event += address;
    trace_.record(event);
    if (!open_urls_) return;
    const std::string url(address);
    if (opener_) {
        opener_(url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) SDL_Log("open URL failed: %s", SDL_GetError());
}

// ---- Resources --------------------------------------------------------------------------

std::optional<std::string> folder_resources::load_text(std::string_view path) const
{
    if (path.empty()) return std::nullopt;
    return files_.read_file(std::string(path) + ".txt", resource_kind::text).text;
}

std::string find_resource_folder(const std::string& chosen, const std::string& name)
{
    if (!chosen.empty()) return chosen;
    std::error_code ec;
    if (char* base = SDL_GetBasePath()) {
        const std::string folder(base);
        SDL_free(base);
        // Beside the executable (a build folder), then the installed layout bin/../share.
        for (const std::string& candidate : {folder + "resources", folder + "../share/" + name + "/resources"})
            if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    const std::string installed = std::string(ENGINE_INSTALL_DATADIR) + "/" + name + "/resources";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return ENGINE_SOURCE_RESOURCES;
}

}  // namespace engine
