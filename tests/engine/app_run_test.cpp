// The app loop with a small test game in place of Quill. Headless: frame numbering, the
// stepped clock, the seeded random numbers, the pointer script through the camera, shots of
// exactly the frames asked for, the log, the trace, the state dump, quit handlers, the store's
// folder, and exit status 2 for files that cannot be read or written. Windowed, on SDL's dummy
// video driver: the same game runs a given number of frames in a half-size window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "engine/run/app.h"
#include "engine/scene/gui.h"
#include "engine/services/prefs_store.h"
#include "engine/scratch_folder.h"
#include "engine/run/window_loop.h"

namespace {

// What the test game saw, frame by frame.
struct observations {
    std::vector<std::int64_t> frames;       // ctx.frame in each frame routine
    std::vector<engine::date_time> times;   // the clock in each frame routine
    std::vector<engine::pointer_state> pointers;
    std::vector<engine::vec3> virtual_pointers;
    std::vector<std::int64_t> gui_frames;   // frames that had a GUI pass
    // Drawn in on_start, so it comes from the run's generator before any frame routine of the
    // probe has used it. Two runs with one seed must agree on it.
    int first_random = 0;
    bool quit = false;
    // Filled in by begin_game only when the store is a file_prefs, and empty otherwise.
    std::string store_folder;
};

// The test game's main object: refits the camera like the game does, reads everything.
class probe : public engine::behaviour {
public:
    // Both references must outlive the probe. The observations belong to the game hooks, which
    // each test keeps until after run_app has returned, so they can be read when the run is over.
    probe(engine::context& ctx, observations& seen) : ctx_(ctx), seen_(seen) {}
    void on_start() override { seen_.first_random = ctx_.random.get_range_int(0, 1000000); }
    void on_frame() override
    {
        seen_.frames.push_back(ctx_.frame);
        seen_.times.push_back(ctx_.time.get_now_local());
        seen_.pointers.push_back(ctx_.pointer);
        // The pointer's x and y are pixels and 10 is a depth that the camera hands through. The
        // conversion comes before the refit below, so it uses the camera size set in the frame
        // before.
        seen_.virtual_pointers.push_back(ctx_.view.get_screen_to_world({ctx_.pointer.x, ctx_.pointer.y, 10}));
        const float w = static_cast<float>(ctx_.view.get_screen_width());
        const float h = static_cast<float>(ctx_.view.get_screen_height());
        // Keeps a width of 1080 units in view on screens narrower than 9:16 by showing more
        // height. For 1080 x 2340 the ratio is 0.4615, 0.5625 / 0.4615 is 1.21875, and the half
        // height becomes 1170. On wider screens the factor stays at 1 and the half height at 960.
        ctx_.view.set_orthographic_size(960 * std::max(1.0f, 0.5625f / (w / h)));
        ctx_.log.write_line("frame " + std::to_string(ctx_.frame));
        // Gives the trace one entry at a known frame, which the trace test expects as a line
        // starting with 3.
        if (ctx_.frame == 3) ctx_.os.open_url("https://example.org/app");
        // Writes one value and flushes it during the run, so a test that looks for the preferences
        // file needs at least five frames.
        if (ctx_.frame == 4) {
            ctx_.store.set_int("seen", 4);
            ctx_.store.flush();
        }
    }
    void on_gui(engine::gui& g) override
    {
        seen_.gui_frames.push_back(ctx_.frame);
        g.draw_label({0, 0, 300, 60}, "label", 30, {1, 1, 1, 1});
    }
    void on_quit() override
    {
        seen_.quit = true;
        ctx_.log.write_line("QUIT");
    }

private:
    engine::context& ctx_;
    observations& seen_;
};

// The hooks own the observations and begin_game hands the probe a reference to them. What the run
// saw therefore stays readable after the world and its objects are gone. Observations pile up in
// one object, so a second run needs a fresh probe_game.
class probe_game : public engine::game_hooks {
public:
    observations seen;
    // The first name starts the messages on stderr, and the second is the one shown in the message
    // about a folder in use.
    engine::game_names get_names() const override { return {"probe", "Probe"}; }
    void attach_game(engine::context&) override {}
    void begin_game(engine::context& ctx, const engine::app_options&) override
    {
        // The object takes ownership of the probe, while the observations stay with the hooks.
        ctx.world.create_object("main").add_behaviour(std::make_unique<probe>(ctx, seen));
        // A prefab that cannot be loaded comes back as null and leaves the world without the box.
        // The shot test relies on the box at (0, 500).
        if (const engine::prefab* box = ctx.prefabs.load_prefab("box")) ctx.world.spawn(*box, {0, 500, 0});
        // The cast gives null for another kind of store, and store_folder then stays empty.
        if (auto* store = dynamic_cast<engine::file_prefs*>(&ctx.store)) seen.store_folder = store->get_path();
    }
    // The count comes from the frame routine's own record, so the state file shows how many frames
    // the probe really ran.
    void write_state(std::ostream& out) override { out << "frames=" << seen.frames.size() << "\n"; }
};

// Each test gets its own folders, options and game. SetUp prepares a headless run of eight frames,
// and a test changes only the options it is about before calling run_app.
class headless_run_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sprite name matches the file image/red_box.png written below, which gives the box
        // its picture.
        engine_testing::write_text(res.get_file("prefab/box.prefab"), "sprite = red_box\nsorting_order = 3\n");
        SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 255, 0, 0, 255));
        // IMG_SavePNG does not create folders, so this one has to exist before the picture is
        // saved.
        std::filesystem::create_directories(res.get_file("image"));
        ASSERT_EQ(IMG_SavePNG(img, res.get_file("image/red_box.png").c_str()), 0);
        SDL_FreeSurface(img);
        opt.headless = true;
        // Frames 0 to 7, enough to pass the URL at frame 3, the store write at frame 4 and the
        // later shot at frame 6.
        opt.frames = 8;
        opt.resources_dir = res.get_path();
        opt.now = engine::date_time::parse_iso("2026-01-15T10:00:00", engine::time_kind::local);
    }

    engine_testing::scratch_folder res;  // resources
    engine_testing::scratch_folder out;  // what the run writes
    engine::app_options opt;
    probe_game game;
};

TEST_F(headless_run_test, a_data_folder_held_by_another_game_stops_the_run_with_the_games_own_names)
{
    // The lock lives until the end of the test, so the folder is still held while run_app tries to
    // use it.
    engine::folder_lock other;
    std::string error;
    ASSERT_EQ(other.lock_folder(out.get_path(), error), engine::folder_lock::result::locked);
    opt.data_dir = out.get_path();
    opt.state_out = out.get_file("state.txt");
    probe_game game;
    ::testing::internal::CaptureStderr();
    const int status = engine::run_app(opt, game);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "probe: " + out.get_path() + " is in use by another Probe\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(game.seen.frames.empty());
    // The refusal comes before the first frame, and no state file is left behind either.
    EXPECT_FALSE(std::filesystem::exists(opt.state_out));
}

TEST_F(headless_run_test, frames_clock_random_numbers_and_quit)
{
    opt.seed = 42;
    ASSERT_EQ(engine::run_app(opt, game), 0);
    EXPECT_EQ(game.seen.frames, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(game.seen.times[0], *opt.now);
    // The first frame shows the start time itself and each later one adds a sixtieth of a second,
    // so frame 6 lies six steps, or a tenth of a second, after it.
    EXPECT_EQ(game.seen.times[6].get_ticks() - opt.now->get_ticks(), engine::date_time::ticks_per_second / 10);
    EXPECT_TRUE(game.seen.gui_frames.empty()) << "no shot, no drawing";
    EXPECT_TRUE(game.seen.quit);

    probe_game again;
    ASSERT_EQ(engine::run_app(opt, again), 0);
    EXPECT_EQ(again.seen.first_random, game.seen.first_random) << "same seed, same numbers";
}

TEST_F(headless_run_test, the_pointer_script_reaches_the_game_in_pixels_of_the_camera)
{
    // Each line holds a frame, an action and, for down, a point in virtual units with its origin
    // at the centre and y upwards. Frame 4 has no line, so the pointer must stay down until the up
    // at frame 5.
    engine_testing::write_text(out.get_file("input.txt"), "# tap\n2 down 100.5 1000\n3 down -540 -1170\n5 up\n");
    opt.input_file = out.get_file("input.txt");
    opt.screen_w = 1080;
    opt.screen_h = 2340;
    ASSERT_EQ(engine::run_app(opt, game), 0);
    const auto& p = game.seen.pointers;
    EXPECT_FALSE(p[1].down);
    ASSERT_TRUE(p[2].down);
    // On this screen one unit is one pixel and the centre is (540, 1170). Pixel y runs downwards,
    // so virtual (100.5, 1000) becomes pixel (640.5, 170).
    EXPECT_FLOAT_EQ(p[2].x, 540 + 100.5f);
    EXPECT_FLOAT_EQ(p[2].y, 1170 - 1000);
    EXPECT_NEAR(game.seen.virtual_pointers[2].x, 100.5f, 1e-3);
    EXPECT_NEAR(game.seen.virtual_pointers[2].y, 1000, 1e-3);
    // The second point is the bottom left corner of the view, which checks the conversion at its
    // far edge.
    EXPECT_NEAR(game.seen.virtual_pointers[3].x, -540, 1e-3);
    EXPECT_NEAR(game.seen.virtual_pointers[3].y, -1170, 1e-3);
    EXPECT_TRUE(p[4].down);
    EXPECT_FALSE(p[5].down);
}

TEST_F(headless_run_test, shots_log_trace_state_and_store)
{
    opt.screen_w = 1080;
    opt.screen_h = 2340;
    opt.shots = {{2, out.get_file("two.png")}, {6, out.get_file("six.png")}};
    opt.log_file = out.get_file("log.txt");
    opt.trace_file = out.get_file("trace.txt");
    opt.state_out = out.get_file("state.txt");
    // Neither folder level exists yet. The preferences file read at the end shows that the run
    // creates both.
    opt.data_dir = out.get_file("data/inner");
    ASSERT_EQ(engine::run_app(opt, game), 0);

    // A headless run makes a GUI pass only for the frames that are shot.
    EXPECT_EQ(game.seen.gui_frames, (std::vector<std::int64_t>{2, 6}));
    SDL_Surface* shot = IMG_Load(out.get_file("six.png").c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1080);
    EXPECT_EQ(shot->h, 2340);
    // Converting to one known format lets the lambda below read bytes directly. On a little-endian
    // machine ABGR8888 lies in memory as red, green, blue, alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ABGR8888, 0);
    auto pixel = [rgba](int x, int y) {
        // Rows are pitch bytes apart, which can be more than four times the width.
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The box: 100 x 50 at virtual (0, 500), one unit per pixel on this screen.
    EXPECT_EQ(pixel(540, 1170 - 500), (std::vector<int>{255, 0, 0}));
    // The box reaches 50 pixels to each side and 25 up and down from its centre. An offset of (45,
    // 20) is still inside, while 55 across or 30 down lands on the black background.
    EXPECT_EQ(pixel(540 + 45, 1170 - 500 + 20), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(540 + 55, 1170 - 500), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(540, 1170 - 500 + 30), (std::vector<int>{0, 0, 0}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    EXPECT_TRUE(std::filesystem::exists(out.get_file("two.png")));

    std::string expected_log;
    for (int f = 0; f < 8; ++f) expected_log += "frame " + std::to_string(f) + "\n";
    // QUIT must be the last line, so on_quit runs after the final frame and while the log can
    // still be written.
    EXPECT_EQ(engine_testing::read_text(out.get_file("log.txt")), expected_log + "QUIT\n");
    EXPECT_EQ(engine_testing::read_text(out.get_file("trace.txt")), "3 url https://example.org/app\n");
    EXPECT_EQ(engine_testing::read_text(out.get_file("state.txt")), "frames=8\n");
    EXPECT_EQ(engine_testing::read_text(out.get_file("data/inner/preferences.tsv")), "seen\tint\t4\n");
}

TEST_F(headless_run_test, the_default_store_folder_is_temporary)
{
    ASSERT_EQ(engine::run_app(opt, game), 0);
    // An empty path would also count as not existing, so without this check the next line could
    // pass with no store folder at all.
    ASSERT_FALSE(game.seen.store_folder.empty());
    // The parent is checked, so neither the store folder nor the temporary folder around it may
    // remain after the run.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.seen.store_folder).parent_path()));
}

TEST_F(headless_run_test, a_file_that_cannot_be_read_or_written_gives_status_2)
{
    // The folders above it do not exist, so opening this path fails for reading and for writing
    // alike.
    const std::string nowhere = out.get_file("no/such/folder/file");
    struct case_ {
        const char* what;
        std::function<void(engine::app_options&)> set;
    };
    const case_ cases[] = {
        {"input", [&](engine::app_options& o) { o.input_file = nowhere; }},
        {"bad script", [&](engine::app_options& o) {
             // The down action has one coordinate where two are needed, so the file can be read
             // but not understood.
             engine_testing::write_text(out.get_file("bad.txt"), "1 down 0\n");
             o.input_file = out.get_file("bad.txt");
         }},
        {"log", [&](engine::app_options& o) { o.log_file = nowhere; }},
        {"trace", [&](engine::app_options& o) { o.trace_file = nowhere; }},
        {"state", [&](engine::app_options& o) { o.state_out = nowhere; }},
        {"shot", [&](engine::app_options& o) { o.shots = {{1, nowhere}}; }},
        {"resources", [&](engine::app_options& o) { o.resources_dir = nowhere; }},
    };
    for (const case_& c : cases) {
        // Each case starts from a fresh copy, so only one option is wrong at a time.
        engine::app_options o = opt;
        c.set(o);
        probe_game g;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(engine::run_app(o, g), 2) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Exactly one line is expected, so a failure is neither silent nor reported twice.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(err.rfind("probe: ", 0), 0u) << c.what << ": " << err;
    }
}

TEST_F(headless_run_test, windowed_on_the_dummy_driver_runs_the_frames_asked_for)
{
    // SDL reads these variables when it starts its video and audio, so they have to be set before
    // run_app.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    opt.headless = false;
    // The last frame is number 4, which is both the frame of the shot and the one in which the
    // probe flushes the store.
    opt.frames = 5;
    opt.data_dir = out.get_file("data");
    opt.shots = {{4, out.get_file("window.png")}};
    opt.state_out = out.get_file("state.txt");
    ASSERT_EQ(engine::run_app(opt, game), 0);
    EXPECT_EQ(game.seen.frames, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(game.seen.quit);
    EXPECT_FALSE(game.seen.gui_frames.empty());
    EXPECT_EQ(engine_testing::read_text(out.get_file("state.txt")), "frames=5\n");
    EXPECT_EQ(engine_testing::read_text(out.get_file("data/preferences.tsv")), "seen\tint\t4\n");
    SDL_Surface* shot = IMG_Load(out.get_file("window.png").c_str());
    ASSERT_NE(shot, nullptr);
    // The shot has the size of the window, half of 1080 x 1920 each way.
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    SDL_FreeSurface(shot);
}

// With HOME unset and XDG_DATA_HOME naming a file, SDL gives no preference folder: progress
// goes below the account's home directory from the password database instead.
TEST(data_folder, without_home_in_the_environment_it_lies_below_the_accounts_home)
{
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // The process id keeps this folder apart from a real game's and from that of another test
    // process running at the same time.
    const std::string name = "quill-data-test-" + std::to_string(::getpid());
    // The record from getpwuid lies in storage that a later call may overwrite, so the path is
    // copied at once.
    const std::string home = account->pw_dir;
    const std::string expected = home + "/.local/share/" + name + "/" + name;
    engine_testing::scratch_folder scratch;
    // A plain file cannot hold folders, so creating anything below XDG_DATA_HOME is bound to fail.
    engine_testing::write_text(scratch.get_file("a_file"), "");
    ::unsetenv("HOME");
    ::setenv("XDG_DATA_HOME", scratch.get_file("a_file").c_str(), 1);
    const std::string folder = engine::get_default_data_folder(name);
    std::error_code ec;
    // Looked up before the clean-up below removes the folder, and checked only once the
    // environment has been set again.
    const bool made = std::filesystem::is_directory(expected, ec);
    std::filesystem::remove_all(home + "/.local/share/" + name, ec);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, expected);
    EXPECT_TRUE(made);
}

// An account whose home cannot hold a folder ("nobody"'s is /nonexistent) and no HOME: the
// windowed game says on stderr that progress lasts only until it quits.
TEST_F(headless_run_test, windowed_with_no_folder_for_progress_says_so_on_stderr)
{
    if (::getuid() != 0) GTEST_SKIP() << "needs root to play as the account nobody";
    constexpr uid_t nobody = 65534;
    // The child gives up root, so the account nobody needs leave to enter the resources folder and
    // read it.
    ASSERT_EQ(::chmod(res.get_path().c_str(), 0755), 0);
    // The change of account and environment cannot be undone in place, so it happens in a child
    // process and the test process keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. The child leaves through _exit, which runs no destructors, so the scratch
        // folders stay for the parent to remove.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        opt.headless = false;
        opt.frames = 2;
        ::testing::internal::CaptureStderr();
        const int status = engine::run_app(opt, game);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (status != 0) ::_exit(11);
        ::_exit(err.find("probe: no folder to keep progress in") == std::string::npos ? 12 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case has to be ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no account to play, 11: the run failed, 12: nothing said";
}

}  // namespace
