// quill_demo: what a person on a server sees of the game. It plays the first stages the way a
// player would — leaves the first-launch settings screen, presses play, dismisses the how-to
// panel, draws the figure by its answer, closes the result — by writing a pointer script and
// running the real game headless, with screenshots along the way. Then it writes index.html,
// a paged preview of the shots.
//
//     quill_demo --quill BUILD/quill --out DIR [--stages N] [--resources DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/load_stage_data.h"

namespace {

// ---- The player's timetable (frames) ----------------------------------------------------

constexpr long leave_settings = 40;   // the first-launch settings screen is up by then
constexpr long first_play = 140;      // the title is open
constexpr long to_dismiss = 120;      // play pressed -> how-to panel answers taps
constexpr long to_first_move = 150;   // play pressed -> the board takes the first touch
constexpr long move_gap = 40;         // a move grows for 30 frames, then the touch rests
constexpr long to_ok = 190;           // last tap -> the result's OK answers
constexpr long bonus_extra = 240;     // every fourth first clear opens the bonus box first
constexpr long to_title = 110;        // OK -> the next title is open
constexpr long inter_extra = 370;     // every third game is followed by an interstitial

struct xy {
    float x, y;
};

struct shot {
    long frame;
    std::string file;
    std::string caption;
};

// The answer's points where the board shows them at the start of a game.
bool load_answer(const std::string& resources, int stage, std::vector<xy>& taps)
{
    char name[32];
    std::snprintf(name, sizeof name, "/Text/%03d.txt", stage);
    std::ifstream in(resources + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    quill::stage_data s;
    s.reset();
    if (quill::load_stage_data::read_stage_text(text.str(), s) != 0) return false;
    const quill::board_view start;  // the view at the start of a game
    taps.clear();
    for (int i = 0; i < s.anser_num; ++i) {
        const int p = s.anser[static_cast<std::size_t>(i)];
        taps.push_back({quill::get_disp_point_x(s, start, p), quill::get_disp_point_y(s, start, p)});
    }
    return !taps.empty();
}

class script {
public:
    void tap(long frame, xy at, long hold = 3)
    {
        lines_ << frame << " down " << at.x << " " << at.y << "\n" << frame + hold << " up\n";
    }
    void press(long frame, xy at) { lines_ << frame << " down " << at.x << " " << at.y << "\n"; }
    void release(long frame) { lines_ << frame << " up\n"; }
    std::string get_text() const { return lines_.str(); }

private:
    std::ostringstream lines_;
};

int run(const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void write_preview(const std::string& out, const std::vector<shot>& shots)
{
    std::ofstream html(out + "/index.html");
    html << "<!doctype html><meta charset=utf-8><title>Quill demo</title>\n"
            "<style>body{background:#070B1E;color:#F4F6FF;font-family:sans-serif;text-align:center}"
            "img{height:80vh;border-radius:12px}button{font-size:1.2em;margin:0 1em}</style>\n"
            "<h1>Quill</h1><p id=cap></p><img id=pic><p><button onclick=go(-1)>&larr;</button>"
            "<span id=num></span><button onclick=go(1)>&rarr;</button></p>\n<script>const shots=[";
    for (const shot& s : shots) html << "['" << s.file << "','" << s.caption << "'],";
    html << "];let i=0;function go(d){i=(i+d+shots.length)%shots.length;pic.src=shots[i][0];"
            "cap.textContent=shots[i][1];num.textContent=(i+1)+' / '+shots.length}go(0);"
            "document.onkeydown=e=>{if(e.key=='ArrowRight')go(1);if(e.key=='ArrowLeft')go(-1)};</script>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string quill = "quill", out = "quill-demo", resources = QUILL_DEFAULT_RESOURCES;
    int stages = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--quill" && has_value) quill = argv[++i];
        else if (a == "--out" && has_value) out = argv[++i];
        else if (a == "--resources" && has_value) resources = argv[++i];
        else if (a == "--stages" && has_value) stages = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: quill_demo --quill PATH --out DIR [--stages N] [--resources DIR]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    std::filesystem::remove_all(out + "/data");

    script input;
    std::vector<shot> shots;
    auto add_shot = [&](long frame, const std::string& name, const std::string& caption) {
        shots.push_back({frame, name, caption});
    };
    add_shot(leave_settings - 5, "settings.png", "The first launch opens the settings: language and sound");
    input.tap(leave_settings, {-350, 700});
    long play = first_play;
    add_shot(play - 5, "title.png", "The title: play the current stage, daily present, stage select, settings");
    for (int stage = 1; stage <= stages; ++stage) {
        std::vector<xy> taps;
        if (!load_answer(resources, stage, taps)) {
            std::fprintf(stderr, "quill_demo: stage %d could not be read from %s\n", stage, resources.c_str());
            return 2;
        }
        input.tap(play, {0, -100});
        if (stage <= 6) {
            add_shot(play + to_dismiss - 5, "howto" + std::to_string(stage) + ".png", "How to play, panel " + std::to_string(stage));
            input.tap(play + to_dismiss, {0, 0});
        }
        long f = play + to_first_move;
        const std::size_t half = taps.size() / 2;
        for (std::size_t k = 0; k < taps.size(); ++k, f += move_gap) {
            if (k + 1 == taps.size()) {
                // Lift the finger over the board for a moment to show the line that follows it.
                input.press(f - 12, {taps[k].x * 0.5f, taps[k].y * 0.5f});
                input.release(f - 8);
            }
            input.tap(f, taps[k]);
            if (k == half) add_shot(f + 20, "stage" + std::to_string(stage) + "_drawing.png", "Stage " + std::to_string(stage) + ": drawing");
        }
        const long last = f - move_gap;
        add_shot(last + 70, "stage" + std::to_string(stage) + "_complete.png", "Stage " + std::to_string(stage) + ": complete");
        long ok = last + to_ok;
        if (stage % 4 == 0) {
            add_shot(last + 300, "stage" + std::to_string(stage) + "_bonus.png", "Every fourth new clear: a hint from the bonus box");
            ok += bonus_extra;
        }
        add_shot(ok - 5, "stage" + std::to_string(stage) + "_result.png", "Stage " + std::to_string(stage) + ": the result");
        input.tap(ok, {0, -223});
        play = ok + to_title + (stage % 3 == 0 ? inter_extra : 0);
    }
    add_shot(play - 5, "title_after.png", "Back on the title, the next stage open");
    const long frames = play;

    {
        std::ofstream s(out + "/input.txt");
        s << input.get_text();
    }
    std::vector<std::string> args = {quill, "--headless", "--frames", std::to_string(frames), "--input",
                                     out + "/input.txt", "--data", out + "/data", "--resources", resources,
                                     "--log", out + "/log.txt", "--now", "2026-03-02T10:00:00"};
    for (const shot& s : shots) {
        args.push_back("--shot");
        args.push_back(std::to_string(s.frame) + ":" + out + "/" + s.file);
    }
    const int status = run(args);
    if (status != 0) {
        std::fprintf(stderr, "quill_demo: the game stopped with status %d\n", status);
        return status;
    }
    write_preview(out, shots);
    std::printf("quill_demo: %zu screenshots and a preview in %s/index.html\n", shots.size(),
                std::filesystem::absolute(out).c_str());
    return 0;
}
