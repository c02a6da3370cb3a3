// stagegen's command line: builds every stage of the recipe, writes the stage texts, and on
// request the contact sheet and the difficulty table. See usage_text.
//
// For each stage: lay out the figure, check it for play by touch, find a few answers that a
// sliding finger follows, then try one-way lines and numbered moves on each (as many as the
// recipe row asks) and keep the variant nearest the row's place on the difficulty curve
// that still replays and slides through the game's own rules and, from the third page on,
// leaves the player real choices along the answer.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/text_escape.h"
#include "tools/stagegen/stagegen.h"

namespace {

using namespace stagegen;

constexpr const char* usage_text =
    "usage: stagegen --recipe FILE --out DIR [options]\n"
    "\n"
    "Builds the stages of the recipe and writes DIR/001.txt ... (one text per stage).\n"
    "\n"
    "options:\n"
    "  --only A[-B]   build only these stages (the others are not written)\n"
    "  --sheet DIR    also draw the contact sheet: DIR/page-01.png ... (20 stages a page,\n"
    "                 through rsvg-convert) and the SVG beside it when --keep-svg is given\n"
    "  --table FILE   also write the difficulty table (markdown) of the stages built\n"
    "  --jobs N       stages built at once (default: the machine's cores)\n"
    "  --speeds A,B.. finger speeds every answer must slide at (default 25,23,27)\n"
    "  --quiet        no line per stage\n";

constexpr int stages_per_page = 20;
constexpr int sheet_columns = 5;
constexpr double thumb_size = 300;
// Allowed moves a step along the answer, on average, that a stage from the third page on
// must offer more than: fewer, and the markings play the stage for the player.
constexpr double min_late_branch = 1.5;
// Speeds the answer must slide at: the ordinary speed and a little either side of it, so a
// finger that is a bit quicker or slower is not caught out either.
std::vector<float> slide_speeds{25.0f, 23.0f, 27.0f};

// ---- The difficulty curve ----------------------------------------------------------------

// Where stage n should lie: rising through the pack, and within each page of 20 from a
// little below the page's level to a little above it (the start of a page is a rest).
double get_target(int n, const params& p)
{
    if (p.has("target")) return p.get_num("target", 0);
    const double t = (n - 1) / 249.0;
    const double level = 0.3 + 7.2 * std::pow(t, 0.85);
    const double in_page = ((n - 1) % stages_per_page) / double(stages_per_page - 1);
    return level + 0.9 * (in_page - 0.5) * std::min(1.0, t * 4);
}

// ---- One stage -------------------------------------------------------------------------------

struct built_stage {
    int number = 0;        // stage number
    std::string family;    // family, or the drawing's name
    std::string subject;   // what the contact sheet calls it
    stage s;               // what is written
    difficulty d;          // its difficulty figures
    double target = 0;     // its place on the curve
    std::string error;     // why the stage could not be built
    std::string notes;     // warnings
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b) { return a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2)); }

built_stage build_stage(const recipe_stage& row, const recipe& all)
{
    built_stage out;
    out.number = row.number;
    out.family = row.family == "draw" ? row.args.get_text("name", "draw") : row.family;
    out.subject = out.family;
    std::replace(out.subject.begin(), out.subject.end(), '_', ' ');
    if (const auto drawing = all.drawings.find(out.family); row.family == "draw" && drawing != all.drawings.end() && !drawing->second.title.empty())
        out.subject = drawing->second.title;
    const params& p = row.args;
    out.target = get_target(row.number, p);
    std::string error;
    std::optional<figure> f = build_figure(row, all, error);
    if (!f) {
        out.error = error;
        return out;
    }
    stage base;
    for (const vec2& v : f->points) base.points.push_back({static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))});
    for (const figure_line& l : f->lines) base.lines.push_back({l.a, l.b, l.doubled ? type_doubled : type_plain});
    std::vector<std::string> faults = check_geometry(base);
    if (!faults.empty()) {
        out.error = faults.front() + (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : "");
        return out;
    }
    const int one_way = static_cast<int>(p.get_num("oneway", 0));
    const int numbered = static_cast<int>(p.get_num("quest", 0));
    const int answers = static_cast<int>(p.get_num("answers", 3));
    const std::uint64_t seed = static_cast<std::uint64_t>(p.get_num("seed", 0));
    // From the third page on a stage must leave real choices along its answer: a variant
    // whose markings leave a player little more than one move a step is not kept, and when
    // no variant keeps the choices, fewer markings are tried.
    const double min_branch = p.get_num("minbranch", row.number > 2 * stages_per_page ? min_late_branch : 0);
    double best_gap = 1e18;
    bool any_answer = false;
    for (int fewer = 0; out.s.anser.empty(); ++fewer) {
        const int k_one_way = std::max(0, one_way - fewer), k_numbered = std::max(0, numbered - fewer);
        const int tries = (k_one_way > 0 || k_numbered > 0) ? static_cast<int>(p.get_num("tries", 10)) : 1;
        int found = 0;
        for (int v = 0; v < answers * 4 && found < answers; ++v) {
            search_options opt;
            opt.seed = mix(mix(static_cast<std::uint64_t>(row.number), seed), static_cast<std::uint64_t>(v));
            opt.speeds = slide_speeds;
            opt.budget = static_cast<std::uint64_t>(p.get_num("budget", 200000));
            const std::vector<int> anser = find_answer(base, opt);
            if (anser.empty()) continue;
            any_answer = true;
            ++found;
            random_source rng(mix(opt.seed, 77));
            for (int t = 0; t < tries; ++t) {
                stage s = decorate(base, anser, k_one_way, k_numbered, rng);
                if (!validate_with_game_rules(s).empty()) continue;
                const difficulty d = measure_difficulty(s);
                if (d.mean_branch <= min_branch) continue;
                const double gap = std::fabs(d.score - out.target);
                if (gap >= best_gap) continue;
                bool slides = true;
                for (float speed : slide_speeds) slides = slides && slide_with_game_rules(s, speed).empty();
                if (!slides) {
                    out.notes = "a variant failed the game's slide";
                    continue;
                }
                best_gap = gap;
                out.s = s;
                out.d = d;
            }
        }
        if (!any_answer || (k_one_way == 0 && k_numbered == 0)) break;
    }
    if (out.s.anser.empty()) {
        double shortest = 1e9, sum = 0;
        for (const auto& l : base.lines) {
            const double len = std::hypot(base.points[static_cast<std::size_t>(l[0])][0] - base.points[static_cast<std::size_t>(l[1])][0],
                                          base.points[static_cast<std::size_t>(l[0])][1] - base.points[static_cast<std::size_t>(l[1])][1]);
            shortest = std::min(shortest, len);
            sum += len;
        }
        out.error = (any_answer ? "no variant replays, slides through the game's rules and leaves choices" : "no answer a sliding finger can follow") +
                    std::string(" (lines ") + std::to_string(static_cast<int>(shortest)) + " to " +
                    std::to_string(static_cast<int>(sum / static_cast<double>(base.lines.size()))) + " on average)";
    }
    return out;
}

// ---- Sheet and table ---------------------------------------------------------------------------

bool write_text(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream o(path, std::ios::binary);
    o << text;
    return static_cast<bool>(o);
}

bool write_sheet(const std::vector<built_stage>& built, const std::filesystem::path& dir, bool keep_svg)
{
    std::filesystem::create_directories(dir);
    std::map<int, std::vector<const built_stage*>> pages;
    for (const built_stage& b : built)
        if (b.error.empty()) pages[(b.number - 1) / stages_per_page].push_back(&b);
    for (const auto& [page, list] : pages) {
        const int rows = (stages_per_page + sheet_columns - 1) / sheet_columns;
        const double width = sheet_columns * thumb_size, height = rows * thumb_size + 50;
        std::ostringstream svg;
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height << "'>\n";
        svg << "<rect width='100%' height='100%' fill='#0d1118'/>\n";
        svg << "<text x='16' y='34' font-family='DejaVu Sans' font-size='24' fill='#cfd8e3'>Stages " << page * stages_per_page + 1
            << " to " << list.back()->number << "</text>\n";
        for (const built_stage* b : list) {
            const int slot = (b->number - 1) % stages_per_page;
            svg << draw_thumbnail(b->s, b->number, b->subject, (slot % sheet_columns) * thumb_size, 50 + (slot / sheet_columns) * thumb_size,
                                  thumb_size);
        }
        svg << "</svg>\n";
        char name[32];
        std::snprintf(name, sizeof name, "page-%02d", page + 1);
        const std::filesystem::path svg_path = dir / (std::string(name) + ".svg");
        const std::filesystem::path png_path = dir / (std::string(name) + ".png");
        if (!write_text(svg_path, svg.str())) return false;
        const std::string command = "rsvg-convert -o '" + png_path.string() + "' '" + svg_path.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "stagegen: rsvg-convert failed for " << svg_path << "\n";
            return false;
        }
        if (!keep_svg) std::filesystem::remove(svg_path);
    }
    return true;
}

std::string count_types(const stage& s, int type)
{
    int n = 0;
    for (const auto& l : s.lines) n += l[2] == type;
    return std::to_string(n);
}

std::string make_table(const std::vector<built_stage>& built)
{
    std::ostringstream out;
    out << "| Stage | Figure | Points | Lines | Moves | One-way | Doubled | Numbered | Branching (mean / max) | Difficulty |\n";
    out << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const built_stage& b : built) {
        if (!b.error.empty()) continue;
        int numbered = 0;
        for (int q : b.s.quest) numbered += q;
        char buf[256];
        std::snprintf(buf, sizeof buf, "| %d | %s | %zu | %zu | %zu | %s | %d | %d | %.2f / %d | %.2f |\n", b.number, b.family.c_str(),
                      b.s.points.size(), b.s.lines.size(), b.s.anser.size() - 1,
                      std::to_string(std::stoi(count_types(b.s, 1)) + std::stoi(count_types(b.s, 3))).c_str(),
                      std::stoi(count_types(b.s, 2)) + std::stoi(count_types(b.s, 3)), numbered, b.d.mean_branch, b.d.max_branch,
                      std::max(0.0, b.d.score));
        out << buf;
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string recipe_path, out_dir, sheet_dir, table_path;
    int only_from = 1, only_to = 1000000;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool quiet = false, keep_svg = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage_text;
            return 0;
        } else if (arg == "--recipe") recipe_path = next();
        else if (arg == "--out") out_dir = next();
        else if (arg == "--sheet") sheet_dir = next();
        else if (arg == "--table") table_path = next();
        else if (arg == "--keep-svg") keep_svg = true;
        else if (arg == "--quiet") quiet = true;
        else if (arg == "--speeds") {
            slide_speeds.clear();
            std::stringstream list(next());
            std::string v;
            while (std::getline(list, v, ',')) slide_speeds.push_back(std::strtof(v.c_str(), nullptr));
        }
        else if (arg == "--jobs") jobs = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
        else if (arg == "--only") {
            const std::string v = next();
            const auto dash = v.find('-');
            only_from = std::atoi(v.substr(0, dash).c_str());
            only_to = dash == std::string::npos ? only_from : std::atoi(v.substr(dash + 1).c_str());
        } else {
            std::cerr << "stagegen: unknown argument " << engine::get_escaped_text(arg) << "\n" << usage_text;
            return 2;
        }
    }
    if (recipe_path.empty() || out_dir.empty()) {
        std::cerr << usage_text;
        return 2;
    }
    std::ifstream in(recipe_path, std::ios::binary);
    if (!in) {
        std::cerr << "stagegen: cannot read " << engine::get_escaped_text(recipe_path) << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const recipe r = parse_recipe(text.str(), error);
    if (!error.empty()) {
        std::cerr << "stagegen: " << error << "\n";
        return 2;
    }

    std::vector<const recipe_stage*> todo;
    for (const recipe_stage& row : r.stages)
        if (row.number >= only_from && row.number <= only_to) todo.push_back(&row);
    std::vector<built_stage> built(todo.size());
    std::atomic<std::size_t> next_index{0};
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.emplace_back([&]() {
            for (std::size_t i = next_index++; i < todo.size(); i = next_index++) built[i] = build_stage(*todo[i], r);
        });
    for (std::thread& w : workers) w.join();

    std::filesystem::create_directories(out_dir);
    bool ok = true;
    for (const built_stage& b : built) {
        if (!b.error.empty()) {
            std::cerr << "stage " << b.number << " (" << b.family << "): " << b.error << "\n";
            ok = false;
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", b.number);
        if (!write_text(std::filesystem::path(out_dir) / name, format_stage(b.s))) {
            std::cerr << "stagegen: cannot write " << name << "\n";
            return 1;
        }
        if (!quiet) {
            int numbered = 0;
            for (int q : b.s.quest) numbered += q;
            std::printf("%3d %-10s points %2zu lines %3zu moves %2zu oneway %s/%s numbered %d  difficulty %5.2f (target %5.2f) branch %.2f/%d%s%s\n",
                        b.number, b.family.c_str(), b.s.points.size(), b.s.lines.size(), b.s.anser.size() - 1,
                        count_types(b.s, 1).c_str(), count_types(b.s, 3).c_str(), numbered, std::max(0.0, b.d.score), b.target, b.d.mean_branch,
                        b.d.max_branch, b.notes.empty() ? "" : "  note: ", b.notes.c_str());
        }
    }
    std::fflush(stdout);
    if (!sheet_dir.empty() && !write_sheet(built, sheet_dir, keep_svg)) ok = false;
    if (!table_path.empty() && !write_text(table_path, make_table(built))) ok = false;
    return ok ? 0 : 1;
}
