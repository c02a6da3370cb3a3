// The parts both loops share: the error line, the run's folders, SDL's libraries and the
// engine of one run.
#include "engine/run/run_parts.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

#include <SDL_image.h>

#include "engine/core/text_escape.h"
#include "engine/sdl/sdl_audio.h"

namespace engine {

// ---- Messages and folders ---------------------------------------------------------------

void print_error(const game_hooks& game, const std::string& message)
{
    // Messages name files, options and script words as they were given.
    const std::string safe = get_escaped_text(message);
    std::fprintf(stderr, "%s: %s\n", game.get_names().program.c_str(), safe.c_str());
}

std::string get_account_data_folder(const std::string& name)
{
    const passwd* account = ::getpwuid(::getuid());
    if (!account || !account->pw_dir || account->pw_dir[0] != '/') return "";
    std::string home = account->pw_dir;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    const std::string folder = home + "/.local/share/" + name + "/" + name;
    std::string error;
    return make_folder_durable(folder, error) ? folder : "";
}

std::string choose_data_folder(const std::string& given, const std::string& platform_default,
                               const std::string& name, std::optional<temp_folder>& temp)
{
    std::string folder = !given.empty() ? given : platform_default;
    if (folder.empty()) {
        temp.emplace(name);
        folder = temp->get_path();
    }
    std::string error;
    if (!folder.empty()) make_folder_durable(folder, error);
    return folder;
}

bool lock_data_folder(const std::string& folder, const game_hooks& game, folder_lock& lock)
{
    std::string error;
    const folder_lock::result got = lock.lock_folder(folder, error);
    if (got == folder_lock::result::locked) return true;
    const game_names names = game.get_names();
    const std::string safe_folder = get_escaped_text(folder);  // as given with --data
    if (got == folder_lock::result::in_use) {
        std::fprintf(stderr, "%s: %s is in use by another %s\n", names.program.c_str(), safe_folder.c_str(),
                     names.title.c_str());
        return false;
    }
    // A folder nobody can write holds no progress to lose; its store reports its own trouble.
    if (::access(folder.c_str(), W_OK) != 0) return true;
    // Two unlocked games on one writable folder overwrite each other's progress unseen.
    print_error(game, "cannot lock " + folder + " (" + error + "); not starting, since another " + names.title +
                          " could be using it");
    return false;
}

// ---- SDL --------------------------------------------------------------------------------

sdl_libraries::sdl_libraries(Uint32 subsystems)
{
    ok_ = SDL_Init(subsystems) == 0;
    if (!ok_) return;
    IMG_Init(IMG_INIT_PNG);
    load_label_library();
}

sdl_libraries::~sdl_libraries()
{
    if (!ok_) return;
    unload_label_library();
    IMG_Quit();
    SDL_Quit();
}

// ---- The engine of one run --------------------------------------------------------------

std::uint64_t choose_seed(const app_options& opt)
{
    if (opt.headless || opt.has_seed) return opt.seed;
    return static_cast<std::uint64_t>(std::time(nullptr)) ^ SDL_GetPerformanceCounter();
}

std::unique_ptr<audio_backend> open_sound_device(sound_device kind, const resource_reader& files)
{
    static constexpr const char* sound_folder = "sound";
    if (kind == sound_device::silent) return std::make_unique<silent_audio_backend>(resource_source(files, sound_folder));
    std::string error;
    // SDL's browser sound fills its buffers from the page's main thread, which a slow phone
    // keeps busy for longer than the window's buffer lasts (docs/performance.md).
    const int buffer_frames = kind == sound_device::page ? page_buffer_frames : window_buffer_frames;
    if (std::unique_ptr<audio_backend> device = mixer_audio_backend::open({files, sound_folder}, error, buffer_frames))
        return device;
    SDL_Log("no sound device (%s); playing silently", error.c_str());
    return std::make_unique<silent_audio_backend>(resource_source(files, sound_folder));
}

namespace {

// Puts the late sounds in front of device; they play through it once their files are in.
late_sound_backend* wrap_in_late_sounds(std::unique_ptr<audio_backend>& device,
                                        const std::function<bool(std::string_view)>& is_coming)
{
    auto late = std::make_unique<late_sound_backend>(std::move(device), is_coming);
    late_sound_backend* kept = late.get();
    device = std::move(late);
    return kept;
}

}  // namespace

run_core::run_core(const app_options& opt, resources& game_files, const std::string& data_folder,
                   const run_setup& setup)
    : log(!opt.headless),
      trace(frame_now),
      time(opt.headless || opt.now ? std::unique_ptr<clock>(std::make_unique<stepped_clock>(
                                         opt.now ? *opt.now : real_clock().get_now_local(), frame_now))
                                   : std::make_unique<real_clock>()),
      random(choose_seed(opt)),
      store(data_folder, log),
      os(trace, !opt.headless),
      files(game_files),
      images(std::make_unique<sdl_image_loader>(setup.renderer, files, "image", &log, setup.screen_format)),
      audio(open_sound_device(setup.sound, files)),
      late_sounds(setup.is_sound_coming ? wrap_in_late_sounds(audio, setup.is_sound_coming) : nullptr),
      game_session({log, trace, *time, random, store, os, files, images.get(), audio.get()}, "prefab"),
      labels(setup.renderer),
      drawer(setup.renderer, setup.keep_scaled_copies),
      keep_images(opt.keep_images)
{
}

bool run_core::begin(const app_options& opt, game_hooks& game, std::string& error)
{
    if (!opt.log_file.empty() && !log.open_file(opt.log_file, error)) return false;
    if (!opt.trace_file.empty() && !trace.open_file(opt.trace_file, error)) return false;
    if (!opt.state_out.empty()) {
        state.open(opt.state_out, std::ios::binary | std::ios::trunc);
        if (!state) {
            error = "cannot write " + opt.state_out;
            return false;
        }
    }
    store.load();
    game_session.begin_game(game, opt);
    return true;
}

bool run_core::end(const app_options& opt, bool write_state, std::string& error)
{
    game_session.end_game(state.is_open() && write_state ? &state : nullptr);
    bool ok = true;
    if (state.is_open()) {
        state.close();
        if (!state) {
            error = "cannot write " + opt.state_out;
            ok = false;
        }
    }
    std::string file_error;
    if (!log.close_file(file_error) && ok) {
        error = file_error;
        ok = false;
    }
    if (!trace.close_file(file_error) && ok) {
        error = file_error;
        ok = false;
    }
    return ok;
}

void run_core::run_frame(long f, const pointer_state& p)
{
    frame_now = f;
    game_session.run_frame(f, p);
    // Objects going means a screen went: the pictures only it showed give their memory back.
    // Copies made from them go first, being keyed by their textures.
    scene& world = *game_session.world;
    if (!keep_images && world.get_removed_count() > 0 && game_session.sprites.release_unused(world) > 0)
        drawer.forget_copies();
}

void run_core::draw(SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    build_draw_list(*game_session.world, game_session.view, draw_list);
    // An image reads its pixels when it is first shown. With a budget, those past it wait
    // for the next frames, and a large picture is decoded a piece a frame (each frame decodes
    // at least one piece), so a new screen's pictures do not hold a browser's page for as long
    // as they, or the largest of them, take to decode.
    const Uint64 deadline = pixel_budget_ms > 0 ? SDL_GetPerformanceCounter() + static_cast<Uint64>(
                                                      pixel_budget_ms * static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0)
                                                : 0;
    if (deadline != 0) static_cast<sdl_image_loader&>(*images).set_read_deadline(deadline);
    bool tried_one = false;
    for (const draw_item& item : draw_list) {
        if (!item.image || item.image->get_texture()) continue;
        if (tried_one && deadline != 0 && SDL_GetPerformanceCounter() > deadline) break;
        game_session.sprites.load_pixels(item.image);
        tried_one = true;
    }
    drawer.draw(draw_list);
    game_session.world->run_gui(labels);
}

int finish_run(const app_options& opt, run_core& core, const game_hooks& game, bool ok, std::string& error)
{
    const bool ended = core.end(opt, ok, error);
    if (ok && ended) return 0;
    print_error(game, error);
    return 2;
}

}  // namespace engine
