// --slide: a finger drawing the answer in one slide. It goes down on the first answer point
// where the board shows it at the normal zoom, then moves along each answer step in turn at
// a constant speed, one sample a frame, without stopping at the points, and finally rests on
// the last point. Every frame runs what the play screen runs for a finger on the board: the
// lock countdown, the touch rule, and turn following the stroke. The slide passes when the
// moves it made are exactly the answer's steps.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "shell/state/main.h"
#include "tools/stagecheck/stagecheck.h"

namespace stagecheck {

namespace {

using quill::stage_data;

constexpr int hold_frames = 20;          // frames the finger rests on the last point
constexpr double max_frames = 100000000;  // a slide longer than this is not worth running

// What the touch rule did in one frame of the slide.
struct slide_event {
    int frame = 0;
    int from = -1;  // -1: the start point was taken
    int to = 0;
};

struct finger_path {
    std::vector<float> x, y;      // the answer's points on the screen
    std::vector<double> reach;    // arc length at which the finger reaches answer point k
};

finger_path get_path(const stage_data& s, const play_state& play)
{
    finger_path path;
    double length = 0;
    for (int k = 0; k < s.anser_num; ++k) {
        const int p = s.anser[static_cast<std::size_t>(k)];
        path.x.push_back(quill::get_disp_point_x(s, play.view, p));
        path.y.push_back(quill::get_disp_point_y(s, play.view, p));
        if (k > 0) length += std::hypot(double{path.x[k]} - path.x[k - 1], double{path.y[k]} - path.y[k - 1]);
        path.reach.push_back(length);
    }
    return path;
}

// The finger's place after travelling distance along the path.
void get_finger_at(const finger_path& path, double distance, float& x, float& y)
{
    std::size_t k = 1;
    while (k + 1 < path.reach.size() && path.reach[k] <= distance) ++k;
    if (path.reach.size() < 2 || distance >= path.reach.back()) {
        x = path.x.back();
        y = path.y.back();
        return;
    }
    const double span = path.reach[k] - path.reach[k - 1];
    const double t = span > 0 ? (distance - path.reach[k - 1]) / span : 1.0;
    x = static_cast<float>(path.x[k - 1] + (double{path.x[k]} - path.x[k - 1]) * t);
    y = static_cast<float>(path.y[k - 1] + (double{path.y[k]} - path.y[k - 1]) * t);
}

// The frame in which the finger first lies on answer point k.
int get_reach_frame(const finger_path& path, float speed, int k, int moving_frames)
{
    const int f = static_cast<int>(std::ceil(path.reach[static_cast<std::size_t>(k)] / speed));
    return f < moving_frames ? f : moving_frames;
}

std::vector<slide_event> run_slide(const quill::touch_board& board, quill::stroke& k, const finger_path& path,
                                   float speed, int& moving_frames)
{
    std::vector<slide_event> events;
    const double length = path.reach.back();
    moving_frames = static_cast<int>(std::ceil(length / speed));
    const int frames = moving_frames + hold_frames;
    for (int frame = 0; frame < frames; ++frame) {
        float x = 0;
        float y = 0;
        get_finger_at(path, static_cast<double>(speed) * frame, x, y);
        if (k.push_lock_wait > 0) --k.push_lock_wait;
        const int head = k.now_point;
        const quill::touch_result r = quill::apply_touch_rule(board, k, x, y);
        if (r == quill::touch_result::start_taken) events.push_back({frame, -1, k.now_point});
        if (r == quill::touch_result::move_made) events.push_back({frame, head, k.now_point});
        k.turn = k.play_num;
    }
    return events;
}

}  // namespace

bool slide_stage(const stage_file& f, float speed, std::ostream& out)
{
    const stage_data& s = f.stage;
    auto fail = [&](const std::string& what) {
        out << f.name << ": slide: " << what << "\n";
        return false;
    };
    if (f.result != quill::load_stage_data::result_ok)
        return fail("the stage did not load (result " + std::to_string(f.result) + ")");
    if (s.anser_num < 1) return fail("the answer is empty");
    for (int k = 0; k < s.anser_num; ++k) {
        const int p = s.anser[static_cast<std::size_t>(k)];
        if (p < 0 || p >= s.point_num)
            return fail("answer entry " + std::to_string(k) + " is point " + std::to_string(p) +
                        ", which the figure does not have");
    }

    play_state play = make_play_state(f);
    const finger_path path = get_path(s, play);
    if (path.reach.back() / speed > max_frames) {
        std::ostringstream what;
        what << "at speed " << speed << " the slide would take more than " << static_cast<long long>(max_frames)
             << " frames";
        return fail(what.str());
    }
    int moving_frames = 0;
    const std::vector<slide_event> events = run_slide(get_touch_board(f, play), play.stroke, path, speed, moving_frames);

    const int first = s.anser[0];
    if (events.empty()) return fail("start: the finger took no point (point " + std::to_string(first) + ")");
    if (events[0].to != first)
        return fail("start: the finger took point " + std::to_string(events[0].to) + " at frame " +
                    std::to_string(events[0].frame) + " instead of point " + std::to_string(first));
    int last_move_frame = events[0].frame;
    for (int k = 0; k + 1 < s.anser_num; ++k) {
        const int b = s.anser[static_cast<std::size_t>(k + 1)];
        const std::string step = describe_step(f, k);
        const std::size_t e = static_cast<std::size_t>(k) + 1;
        if (e >= events.size()) {
            const int reach = get_reach_frame(path, speed, k + 1, moving_frames);
            std::string why = "never made; the finger reached point " + std::to_string(b) + " at frame " +
                              std::to_string(reach);
            if (reach < last_move_frame + quill::main::push_lock_time)
                why += ", while the touch rested after the move at frame " + std::to_string(last_move_frame);
            return fail(step + ": " + why);
        }
        if (events[e].to != b)
            return fail(step + ": made " + std::to_string(events[e].from) + "->" + std::to_string(events[e].to) +
                        " at frame " + std::to_string(events[e].frame) + " instead");
        last_move_frame = events[e].frame;
    }
    if (events.size() > static_cast<std::size_t>(s.anser_num)) {
        const slide_event& extra = events[static_cast<std::size_t>(s.anser_num)];
        return fail("an extra move " + std::to_string(extra.from) + "->" + std::to_string(extra.to) + " at frame " +
                    std::to_string(extra.frame) + " after the answer");
    }
    return true;
}

}  // namespace stagecheck
