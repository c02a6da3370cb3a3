// The figure families of the recipe and the recipe reader. Each family lays out a kind of
// design a player recognises (polygons with their diagonals, stars, wheels and webs,
// lattices, flowers, nested polygons) from a few numbers; hand-drawn figures
// come from "figure" blocks of the recipe. Every row may then move, scale, mirror, add,
// drop or double lines, and the parity of the tracings is fixed by doubling lines.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <queue>
#include <set>
#include <sstream>

#include "engine/core/number_text.h"
#include "tools/stagegen/stagegen.h"

namespace stagegen {

namespace {

constexpr double centre = 500.0;
// Stage units from the centre a point may lie across: 450 virtual units at the normal zoom,
// less a little so that rounding keeps it there.
constexpr double side_reach = 450 / 0.98 - 0.6;

// ---- Parameters ---------------------------------------------------------------------------

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, sep)) parts.push_back(piece);
    return parts;
}

// A point at angle deg (0 up, clockwise) and radius r around (cx, cy).
vec2 get_polar(double cx, double cy, double r, double deg)
{
    const double a = deg * std::numbers::pi / 180.0;
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

// ---- Building blocks --------------------------------------------------------------------

class builder {
public:
    figure f;  // what has been built

    int add_point(vec2 p)
    {
        f.points.push_back(p);
        return static_cast<int>(f.points.size()) - 1;
    }
    // Adds the line a-b unless one already joins them.
    void add_line(int a, int b, bool doubled = false)
    {
        if (a == b) return;
        for (const figure_line& l : f.lines)
            if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return;
        f.lines.push_back({a, b, doubled});
    }
    // A ring of n points, returning their numbers.
    std::vector<int> add_ring(int n, double r, double rot, double cx = centre, double cy = centre)
    {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) ids.push_back(add_point(get_polar(cx, cy, r, rot + 360.0 * i / n)));
        return ids;
    }
    // Joins ids[i] to ids[i + skip] all round (a closed polygon for skip 1).
    void add_chords(const std::vector<int>& ids, int skip)
    {
        const int n = static_cast<int>(ids.size());
        for (int i = 0; i < n; ++i) add_line(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>((i + skip) % n)]);
    }
    // A point at the figure's centre joined to every one of ids; returns its number.
    int add_hub(const std::vector<int>& ids)
    {
        const int c = add_point({centre, centre});
        for (int id : ids) add_line(c, id);
        return c;
    }
};

int get_int(const params& p, const std::string& key, int fallback)
{
    return static_cast<int>(std::lround(p.get_num(key, fallback)));
}

// poly: a regular polygon; skips= adds its diagonals of those steps; hub=1 a centre joined to
// every corner.
figure build_poly(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 5);
    auto ring = b.add_ring(n, p.get_num("r", 400), p.get_num("rot", 0));
    if (p.get_num("outline", 1) != 0) b.add_chords(ring, 1);
    for (double s : p.get_list("skips")) b.add_chords(ring, static_cast<int>(s));
    if (p.get_num("hub", 0) != 0) b.add_hub(ring);
    return b.f;
}

// star: a star outline of n tips (outer radius r, inner radius r*inner); ring=1 joins the
// inner corners, outer=1 the tips, hub=1 the centre to the inner corners, spokes=1 the
// centre to the tips.
figure build_star(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 5);
    const double r = p.get_num("r", 450);
    const double rot = p.get_num("rot", 0);
    auto tips = b.add_ring(n, r, rot);
    auto inner = b.add_ring(n, r * p.get_num("inner", 0.45), rot + 180.0 / n + p.get_num("twist", 0));
    for (int i = 0; i < n; ++i) {
        b.add_line(tips[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>(i)]);
        b.add_line(inner[static_cast<std::size_t>(i)], tips[static_cast<std::size_t>((i + 1) % n)]);
    }
    if (p.get_num("ring", 0) != 0) b.add_chords(inner, 1);
    if (p.get_num("outer", 0) != 0) b.add_chords(tips, 1);
    for (double s : p.get_list("tipskips")) b.add_chords(tips, static_cast<int>(s));
    for (double s : p.get_list("innerskips")) b.add_chords(inner, static_cast<int>(s));
    if (p.get_num("hub", 0) != 0 || p.get_num("spokes", 0) != 0) {
        const int c = b.add_point({centre, centre});
        if (p.get_num("hub", 0) != 0)
            for (int id : inner) b.add_line(c, id);
        if (p.get_num("spokes", 0) != 0)
            for (int id : tips) b.add_line(c, id);
    }
    return b.f;
}

// web: n spokes through rings of the given radii (each ring turned by twist degrees more
// than the last); hub=0 leaves the centre out; ringskip= adds chords to the outer ring.
figure build_web(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 6);
    const double rot = p.get_num("rot", 0);
    const double twist = p.get_num("twist", 0);
    std::vector<double> radii = p.get_list("rings");
    if (radii.empty()) radii = {220, 450};
    const bool hub = p.get_num("hub", 1) != 0;
    const int c = hub ? b.add_point({centre, centre}) : -1;
    std::vector<std::vector<int>> rings;
    for (std::size_t j = 0; j < radii.size(); ++j)
        rings.push_back(b.add_ring(n, radii[j], rot + twist * static_cast<double>(j)));
    const int spoke_every = std::max(1, get_int(p, "spokeevery", 1));
    for (int i = 0; i < n; ++i) {
        if (i % spoke_every != 0) continue;
        if (hub) b.add_line(c, rings[0][static_cast<std::size_t>(i)]);
        for (std::size_t j = 0; j + 1 < rings.size(); ++j) {
            b.add_line(rings[j][static_cast<std::size_t>(i)], rings[j + 1][static_cast<std::size_t>(i)]);
            if (p.get_num("zig", 0) != 0)
                b.add_line(rings[j][static_cast<std::size_t>(i)], rings[j + 1][static_cast<std::size_t>((i + 1) % n)]);
        }
    }
    std::vector<double> ring_on = p.get_list("ringon");
    for (std::size_t j = 0; j < rings.size(); ++j) {
        if (j < ring_on.size() && ring_on[j] == 0) continue;
        b.add_chords(rings[j], 1);
    }
    for (double s : p.get_list("ringskip")) b.add_chords(rings.back(), static_cast<int>(s));
    for (double s : p.get_list("innerskip")) b.add_chords(rings.front(), static_cast<int>(s));
    return b.f;
}

// crown: an inner and an outer ring of n points, each inner point joined to the two outer
// points beside it (an antiprism seen from above); inring/outring switch the rings.
figure build_crown(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 6);
    const double rot = p.get_num("rot", 0);
    auto outer = b.add_ring(n, p.get_num("r", 460), rot);
    auto inner = b.add_ring(n, p.get_num("r2", 230), rot + 180.0 / n + p.get_num("twist", 0));
    // links= says which outer points each inner point joins, as steps round the ring (0,1:
    // the two beside it; other steps twist the figure into a pinwheel).
    std::vector<double> links = p.get_list("links");
    if (links.empty()) links = {0, 1};
    for (int i = 0; i < n; ++i)
        for (double k : links)
            b.add_line(inner[static_cast<std::size_t>(i)], outer[static_cast<std::size_t>(((i + static_cast<int>(k)) % n + n) % n)]);
    if (p.get_num("outring", 1) != 0) b.add_chords(outer, 1);
    if (p.get_num("inring", 1) != 0) b.add_chords(inner, 1);
    for (double s : p.get_list("innerskips")) b.add_chords(inner, static_cast<int>(s));
    for (double s : p.get_list("outerskips")) b.add_chords(outer, static_cast<int>(s));
    if (p.get_num("hub", 0) != 0) b.add_hub(inner);
    return b.f;
}

// grid: cols x rows points over w x h; diag= none, x (both diagonals), slash, back, alt
// (alternating), ring (diagonals round the border cells only), centre (the inner cells
// only), diamond (leaning toward the centre); inner=0 drops the straight lines inside;
// shear= slants the rows.
figure build_grid(const params& p)
{
    builder b;
    const int cols = get_int(p, "cols", 3);
    const int rows = get_int(p, "rows", 3);
    const double w = p.get_num("w", 800);
    const double h = p.get_num("h", w * (rows - 1) / std::max(1, cols - 1));
    const double x0 = p.get_num("cx", centre) - w / 2;
    const double y0 = p.get_num("cy", centre) - h / 2;
    const double shear = p.get_num("shear", 0);
    auto id = [&](int c, int r) { return r * cols + c; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            b.add_point({x0 + w * c / std::max(1, cols - 1) + shear * (r - (rows - 1) / 2.0), y0 + h * r / std::max(1, rows - 1)});
    const std::string diag = p.get_text("diag", "none");
    const bool inner = p.get_num("inner", 1) != 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (c + 1 < cols && (inner || r == 0 || r == rows - 1)) b.add_line(id(c, r), id(c + 1, r));
            if (r + 1 < rows && (inner || c == 0 || c == cols - 1)) b.add_line(id(c, r), id(c, r + 1));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const bool border = r == 0 || c == 0 || r + 2 == rows || c + 2 == cols;
            bool slash = false, back = false;
            if (diag == "x") slash = back = true;
            else if (diag == "slash") slash = true;
            else if (diag == "back") back = true;
            else if (diag == "alt") ((r + c) % 2 == 0 ? slash : back) = true;
            else if (diag == "ring" && border) slash = back = true;
            else if (diag == "centre" && !border) slash = back = true;
            else if (diag == "diamond") {
                // Each cell's diagonal leans toward the figure's centre, so they draw a diamond.
                const bool left = 2 * c + 1 < cols - 1, top = 2 * r + 1 < rows - 1;
                ((left == top) ? slash : back) = true;
            }
            if (slash) b.add_line(id(c, r + 1), id(c + 1, r));
            if (back) b.add_line(id(c, r), id(c + 1, r + 1));
        }
    return b.f;
}

// tower: a building of cols x rows corners (a grid with the grid's keys for its windows) under a
// roof: roof=gable a ridge point above the middle joined to the top corners (rafters=1 to every
// top point), roof=spire a tall point over the middle pair of top points, roof=flat none.
figure build_tower(const params& p)
{
    params body = p;
    const int cols = get_int(p, "cols", 3);
    const double h = p.get_num("h", 600);
    const double rise = p.get_num("rise", 300);
    // The body sits low on the board, leaving the roof the top.
    body.values["cx"] = std::to_string(centre);
    body.values["cy"] = std::to_string(centre + rise / 2);
    body.values["h"] = std::to_string(h);
    figure f = build_grid(body);
    builder b;
    b.f = f;
    const double top = centre + rise / 2 - h / 2;
    const std::string roof = p.get_text("roof", "gable");
    if (roof == "gable") {
        const int ridge = b.add_point({centre, top - rise});
        b.add_line(ridge, 0);
        b.add_line(ridge, cols - 1);
        if (p.get_num("rafters", 0) != 0)
            for (int c = 1; c + 1 < cols; ++c) b.add_line(ridge, c);
    } else if (roof == "spire") {
        const int tip = b.add_point({centre, top - rise});
        b.add_line(tip, (cols - 1) / 2);
        b.add_line(tip, cols / 2);
        if (cols % 2 == 1) {
            b.add_line(tip, (cols - 1) / 2 - 1);
            b.add_line(tip, (cols - 1) / 2 + 1);
        }
    }
    return b.f;
}

// trigrid: a triangular lattice of side n (edge length len) in the shape of a hexagon or,
// with shape=tri, a triangle.
figure build_trigrid(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 2);
    const double len = p.get_num("len", 220);
    const bool tri = p.get_text("shape", "hex") == "tri";
    const double rot = p.get_num("rot", 0) * std::numbers::pi / 180.0;
    std::map<std::pair<int, int>, int> ids;  // axial coordinates to point
    auto place = [&](int q, int r) {
        const double x = len * (q + r / 2.0);
        const double y = len * r * std::sqrt(3.0) / 2.0;
        return vec2{x * std::cos(rot) - y * std::sin(rot), x * std::sin(rot) + y * std::cos(rot)};
    };
    std::vector<vec2> raw;
    for (int r = -n; r <= n; ++r)
        for (int q = -n; q <= n; ++q) {
            const bool inside = tri ? (q >= 0 && r >= 0 && q + r <= n) : std::abs(q + r) <= n;
            if (!inside) continue;
            ids[{q, r}] = b.add_point(place(q, r));
        }
    // Centre the figure.
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const vec2& v : b.f.points) {
        minx = std::min(minx, v.x), maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y), maxy = std::max(maxy, v.y);
    }
    for (vec2& v : b.f.points) {
        v.x += centre - (minx + maxx) / 2;
        v.y += centre - (miny + maxy) / 2;
    }
    const int dirs[3][2] = {{1, 0}, {0, 1}, {-1, 1}};
    for (const auto& [qr, a] : ids)
        for (const auto& d : dirs) {
            auto it = ids.find({qr.first + d[0], qr.second + d[1]});
            if (it != ids.end()) b.add_line(a, it->second);
        }
    return b.f;
}

// flower: n petals round a centre, each petal a loop centre -> left -> tip -> right ->
// centre (r1 the petal's shoulders at +-w degrees, r2 its tip); ring=1 joins neighbouring
// petals' shoulders, cross=1 closes each petal across its shoulders, stem= adds a stem of
// that length below with two leaves.
figure build_flower(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 6);
    const double rot = p.get_num("rot", 0);
    const double r1 = p.get_num("r1", 250), r2 = p.get_num("r2", 450), w = p.get_num("w", 18);
    const double cx = p.get_num("cx", centre), cy = p.get_num("cy", centre);
    const int c = b.add_point({cx, cy});
    std::vector<int> lefts, rights, tips;
    const bool tip = p.get_num("tip", 1) != 0;
    for (int i = 0; i < n; ++i) {
        const double a = rot + 360.0 * i / n;
        const int l = b.add_point(get_polar(cx, cy, r1, a - w));
        const int t = tip ? b.add_point(get_polar(cx, cy, r2, a)) : -1;
        const int r = b.add_point(get_polar(cx, cy, r1, a + w));
        lefts.push_back(l), rights.push_back(r), tips.push_back(t);
        if (p.get_num("open", 0) == 0) {
            b.add_line(c, l);
            b.add_line(r, c);
        }
        if (tip) {
            b.add_line(l, t);
            b.add_line(t, r);
        } else {
            b.add_line(l, r);
        }
        if (p.get_num("cross", 0) != 0) b.add_line(l, r);
        if (p.get_num("midrib", 0) != 0 && tip) b.add_line(c, t);
    }
    if (p.get_num("ring", 0) != 0)
        for (int i = 0; i < n; ++i) b.add_line(rights[static_cast<std::size_t>(i)], lefts[static_cast<std::size_t>((i + 1) % n)]);
    if (p.get_num("tipring", 0) != 0 && tip)
        for (int i = 0; i < n; ++i) b.add_line(tips[static_cast<std::size_t>(i)], tips[static_cast<std::size_t>((i + 1) % n)]);
    return b.f;
}

// nested: a regular n-gon whose side midpoints carry the next, smaller polygon, for the given
// number of levels (the outer sides are split at their midpoints).
figure build_nested(const params& p)
{
    builder b;
    const int n = get_int(p, "n", 4);
    const int levels = get_int(p, "levels", 3);
    double r = p.get_num("r", 470);
    double rot = p.get_num("rot", 0);
    std::vector<int> ring = b.add_ring(n, r, rot);
    for (int level = 0; level < levels; ++level) {
        const bool last = level + 1 == levels;
        std::vector<int> mids;
        if (!last) {
            const double rm = r * std::cos(std::numbers::pi / n);
            mids = b.add_ring(n, rm, rot + 180.0 / n);
            for (int i = 0; i < n; ++i) {
                b.add_line(ring[static_cast<std::size_t>(i)], mids[static_cast<std::size_t>(i)]);
                b.add_line(mids[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + 1) % n)]);
            }
            r = rm;
            rot += 180.0 / n;
        } else {
            b.add_chords(ring, 1);
        }
        ring = mids;
    }
    if (p.get_num("hub", 0) != 0) {
        const int c = b.add_point({centre, centre});
        for (int i = 0; i < n; ++i) b.add_line(c, static_cast<int>(b.f.points.size()) - 1 - n + i);
    }
    return b.f;
}

// draw: a hand-drawn figure of the recipe, by name.
std::optional<figure> build_drawn(const params& p, const recipe& all, std::string& error)
{
    const std::string name = p.get_text("name", "");
    auto it = all.drawings.find(name);
    if (it == all.drawings.end()) {
        error = "no figure named '" + name + "'";
        return std::nullopt;
    }
    builder b;
    for (const vec2& v : it->second.points) b.add_point(v);
    for (const auto& l : it->second.lines) b.add_line(l[0], l[1], l[2] != 0);
    return b.f;
}

// ---- Edits every row may make ------------------------------------------------------------

// Pairs "a-b;c-d" of point numbers.
bool parse_pairs(const std::string& text, std::vector<std::pair<int, int>>& pairs)
{
    for (const std::string& piece : split(text, ';')) {
        if (piece.empty()) continue;
        auto ab = split(piece, '-');
        double a = 0, b = 0;
        if (ab.size() != 2 || !engine::parse_number(ab[0], a) || !engine::parse_number(ab[1], b)) return false;
        pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    return true;
}

int find_line(const figure& f, int a, int b)
{
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if ((f.lines[i].a == a && f.lines[i].b == b) || (f.lines[i].a == b && f.lines[i].b == a)) return static_cast<int>(i);
    return -1;
}

bool apply_edits(figure& f, const params& p, std::string& error)
{
    // Scale about the centre, mirror, turn and shift.
    const double sx = p.get_num("sx", p.get_num("scale", 1)), sy = p.get_num("sy", p.get_num("scale", 1));
    const double turn = p.get_num("turn", 0) * std::numbers::pi / 180.0;
    const bool flip = p.get_num("flip", 0) != 0;
    const double dx = p.get_num("dx", 0), dy = p.get_num("dy", 0);
    for (vec2& v : f.points) {
        double x = (v.x - centre) * sx, y = (v.y - centre) * sy;
        if (flip) x = -x;
        const double rx = x * std::cos(turn) - y * std::sin(turn);
        const double ry = x * std::sin(turn) + y * std::cos(turn);
        v = {centre + rx + dx, centre + ry + dy};
    }
    std::vector<std::pair<int, int>> drops, adds, dbls;
    if (!parse_pairs(p.get_text("drop", ""), drops) || !parse_pairs(p.get_text("add", ""), adds) ||
        !parse_pairs(p.get_text("dbl", ""), dbls)) {
        error = "bad pair list in drop=, add= or dbl=";
        return false;
    }
    const int n = static_cast<int>(f.points.size());
    for (auto [a, b] : drops) {
        const int i = find_line(f, a, b);
        if (i < 0) {
            error = "drop=" + std::to_string(a) + "-" + std::to_string(b) + ": no such line";
            return false;
        }
        f.lines.erase(f.lines.begin() + i);
    }
    for (auto [a, b] : adds) {
        if (a < 0 || b < 0 || a >= n || b >= n || a == b || find_line(f, a, b) >= 0) {
            error = "add=" + std::to_string(a) + "-" + std::to_string(b) + ": not a new line between two points";
            return false;
        }
        f.lines.push_back({a, b, false});
    }
    for (auto [a, b] : dbls) {
        const int i = find_line(f, a, b);
        if (i < 0) {
            error = "dbl=" + std::to_string(a) + "-" + std::to_string(b) + ": no such line";
            return false;
        }
        f.lines[static_cast<std::size_t>(i)].doubled = !f.lines[static_cast<std::size_t>(i)].doubled;
    }
    // Points no line uses any more are dropped, the rest renumbered in order.
    std::vector<int> used(f.points.size(), 0), renum(f.points.size(), -1);
    for (const figure_line& l : f.lines) used[static_cast<std::size_t>(l.a)] = used[static_cast<std::size_t>(l.b)] = 1;
    figure out;
    for (std::size_t i = 0; i < f.points.size(); ++i)
        if (used[i]) {
            renum[i] = static_cast<int>(out.points.size());
            out.points.push_back(f.points[i]);
        }
    for (const figure_line& l : f.lines)
        out.lines.push_back({renum[static_cast<std::size_t>(l.a)], renum[static_cast<std::size_t>(l.b)], l.doubled});
    f = out;
    return true;
}

// Shrinks a figure that reaches too near the sides of a phone's screen (where the system's back
// gesture takes a touch) about the board's centre until every point lies within side_reach
// of the middle. The whole figure shrinks alike, so its angles and proportions stay.
void fit_width(figure& f)
{
    double widest = 0;
    for (const vec2& v : f.points) widest = std::max(widest, std::fabs(v.x - centre));
    if (widest <= side_reach) return;
    const double k = side_reach / widest;
    for (vec2& v : f.points) v = {centre + (v.x - centre) * k, centre + (v.y - centre) * k};
}

}  // namespace

// ---- params -------------------------------------------------------------------------------

double params::get_num(const std::string& key, double fallback) const
{
    auto it = values.find(key);
    double v = 0;
    if (it == values.end() || !engine::parse_number(it->second, v)) return fallback;
    return v;
}

std::string params::get_text(const std::string& key, const std::string& fallback) const
{
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

std::vector<double> params::get_list(const std::string& key) const
{
    std::vector<double> out;
    auto it = values.find(key);
    if (it == values.end()) return out;
    for (const std::string& piece : split(it->second, ',')) {
        double v = 0;
        if (engine::parse_number(piece, v)) out.push_back(v);
    }
    return out;
}

bool params::has(const std::string& key) const { return values.count(key) != 0; }

// ---- Recipe reader ------------------------------------------------------------------------

recipe parse_recipe(const std::string& text, std::string& error)
{
    recipe out;
    std::istringstream in(text);
    std::string row;
    int row_number = 0;
    drawn_figure* drawing = nullptr;
    auto fail = [&](const std::string& what) {
        error = "recipe row " + std::to_string(row_number) + ": " + what;
        return recipe{};
    };
    while (std::getline(in, row)) {
        ++row_number;
        const auto hash = row.find('#');
        if (hash != std::string::npos) row.erase(hash);
        std::istringstream words(row);
        std::string word;
        std::vector<std::string> tokens;
        while (words >> word) tokens.push_back(word);
        if (tokens.empty()) continue;
        const std::string& head = tokens[0];
        if (head == "figure") {
            if (tokens.size() != 2 && tokens.size() != 3) return fail("figure NAME [KIND]");
            drawing = &out.drawings[tokens[1]];
            *drawing = {};
            drawing->kind = tokens.size() == 3 ? tokens[2] : "draw";
        } else if (head == "point" || head == "line") {
            if (!drawing) return fail(head + " outside a figure block");
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                std::vector<double> v;
                for (const std::string& piece : split(tokens[i], ',')) {
                    double d = 0;
                    if (!engine::parse_number(piece, d)) return fail("bad number in '" + tokens[i] + "'");
                    v.push_back(d);
                }
                if (head == "point") {
                    if (v.size() != 2) return fail("a point is x,y");
                    drawing->points.push_back({v[0], v[1]});
                } else {
                    if (v.size() != 2 && v.size() != 3) return fail("a line is a,b or a,b,doubled");
                    drawing->lines.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), v.size() == 3 ? static_cast<int>(v[2]) : 0});
                }
            }
        } else if (head == "path") {
            // A chain of lines through the listed points: path 0,1,2,3.
            if (!drawing || tokens.size() != 2) return fail("path a,b,c... inside a figure block");
            std::vector<double> v;
            for (const std::string& piece : split(tokens[1], ',')) {
                double d = 0;
                if (!engine::parse_number(piece, d)) return fail("bad number in path");
                v.push_back(d);
            }
            for (std::size_t i = 0; i + 1 < v.size(); ++i)
                drawing->lines.push_back({static_cast<int>(v[i]), static_cast<int>(v[i + 1]), 0});
        } else if (head == "title") {
            // The subject as a player would name it ("top hat"), where the name is a recipe word.
            if (!drawing || tokens.size() < 2) return fail("title WORDS inside a figure block");
            drawing->title = tokens[1];
            for (std::size_t i = 2; i < tokens.size(); ++i) drawing->title += " " + tokens[i];
        } else if (head == "end") {
            drawing = nullptr;
        } else if (head == "stage") {
            drawing = nullptr;
            double number = 0;
            if (tokens.size() < 3 || !engine::parse_number(tokens[1], number)) return fail("stage N FAMILY key=value...");
            recipe_stage st;
            st.number = static_cast<int>(number);
            st.family = tokens[2];
            st.source_line = row_number;
            for (std::size_t i = 3; i < tokens.size(); ++i) {
                const auto eq = tokens[i].find('=');
                if (eq == std::string::npos) return fail("'" + tokens[i] + "' is not key=value");
                st.args.values[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
            }
            if (st.number != static_cast<int>(out.stages.size()) + 1)
                return fail("stage " + std::to_string(st.number) + " out of order");
            out.stages.push_back(st);
        } else {
            return fail("unknown row '" + head + "'");
        }
    }
    return out;
}

// ---- Figures from recipe rows -----------------------------------------------------------

std::optional<figure> build_figure(const recipe_stage& row, const recipe& all, std::string& error)
{
    const params& p = row.args;
    std::optional<figure> f;
    if (row.family == "poly") f = build_poly(p);
    else if (row.family == "star") f = build_star(p);
    else if (row.family == "web") f = build_web(p);
    else if (row.family == "crown") f = build_crown(p);
    else if (row.family == "grid") f = build_grid(p);
    else if (row.family == "trigrid") f = build_trigrid(p);
    else if (row.family == "flower") f = build_flower(p);
    else if (row.family == "nested") f = build_nested(p);
    else if (row.family == "tower") f = build_tower(p);
    else if (row.family == "draw") f = build_drawn(p, all, error);
    else error = "unknown family '" + row.family + "'";
    if (!f) return std::nullopt;
    if (!apply_edits(*f, p, error)) return std::nullopt;
    fit_width(*f);
    if (p.get_num("parity", 1) != 0) fix_parity(*f, static_cast<int>(p.get_num("keepodd", 2)));
    return f;
}

// ---- Families of the pack -------------------------------------------------------------------

std::string get_stage_family(const recipe_stage& row, const recipe& all)
{
    if (row.family != "draw") return row.family;
    const auto it = all.drawings.find(row.args.get_text("name", ""));
    return it == all.drawings.end() ? row.family : it->second.kind;
}

bool is_picture_family(const std::string& family)
{
    return std::find(std::begin(picture_families), std::end(picture_families), family) != std::end(picture_families);
}

std::vector<std::string> check_variety(const recipe& all)
{
    constexpr int per_page = 20;
    constexpr int min_pictures = 7;      // of a page's stages, from the third page on
    constexpr int first_picture_page = 3;
    std::vector<std::string> faults;
    std::set<std::string> seen;
    std::map<int, std::vector<std::string>> pages;
    for (std::size_t i = 0; i < all.stages.size(); ++i) {
        const std::string family = get_stage_family(all.stages[i], all);
        pages[(all.stages[i].number - 1) / per_page + 1].push_back(family);
        if (i > 0 && get_stage_family(all.stages[i - 1], all) == family)
            faults.push_back("stages " + std::to_string(all.stages[i - 1].number) + " and " + std::to_string(all.stages[i].number) +
                             " are both " + family);
    }
    for (const auto& [page, families] : pages) {
        const auto pictures = std::count_if(families.begin(), families.end(), is_picture_family);
        if (page >= first_picture_page && pictures < std::min<long>(min_pictures, static_cast<long>(families.size())))
            faults.push_back("page " + std::to_string(page) + " has " + std::to_string(pictures) + " pictures");
        bool any_new = false;
        for (const std::string& f : families) any_new = any_new || !seen.count(f);
        if (!any_new) faults.push_back("page " + std::to_string(page) + " brings no family of its own");
        seen.insert(families.begin(), families.end());
    }
    return faults;
}

// ---- Parity -------------------------------------------------------------------------------

void fix_parity(figure& f, int keep_odd)
{
    const int n = static_cast<int>(f.points.size());
    auto get_odd = [&]() {
        std::vector<int> tracings(static_cast<std::size_t>(n), 0);
        for (const figure_line& l : f.lines) {
            const int t = l.doubled ? 2 : 1;
            tracings[static_cast<std::size_t>(l.a)] += t;
            tracings[static_cast<std::size_t>(l.b)] += t;
        }
        std::vector<int> odd;
        for (int i = 0; i < n; ++i)
            if (tracings[static_cast<std::size_t>(i)] % 2) odd.push_back(i);
        return odd;
    };
    // Pair the odd points nearest first (by lines to cross, then by length), doubling the
    // lines of the path between them; two odd points may stay, where the stroke begins and
    // ends. Already doubled lines are not crossed, since a line is traced at most twice.
    for (;;) {
        std::vector<int> odd = get_odd();
        if (odd.size() <= static_cast<std::size_t>(keep_odd)) return;
        std::set<int> odd_set(odd.begin(), odd.end());
        int best_from = -1;
        std::vector<int> best_path;  // line numbers
        double best_cost = 1e18;
        for (int from : odd) {
            // Dijkstra over single lines, cost = hops * 10000 + length.
            std::vector<double> dist(static_cast<std::size_t>(n), 1e18);
            std::vector<int> via(static_cast<std::size_t>(n), -1);
            using item = std::pair<double, int>;
            std::priority_queue<item, std::vector<item>, std::greater<>> queue;
            dist[static_cast<std::size_t>(from)] = 0;
            queue.push({0, from});
            while (!queue.empty()) {
                auto [d, u] = queue.top();
                queue.pop();
                if (d > dist[static_cast<std::size_t>(u)]) continue;
                for (std::size_t i = 0; i < f.lines.size(); ++i) {
                    const figure_line& l = f.lines[i];
                    if (l.doubled || (l.a != u && l.b != u)) continue;
                    const int v = l.a == u ? l.b : l.a;
                    const vec2 pu = f.points[static_cast<std::size_t>(u)], pv = f.points[static_cast<std::size_t>(v)];
                    const double nd = d + 10000 + std::hypot(pu.x - pv.x, pu.y - pv.y);
                    if (nd < dist[static_cast<std::size_t>(v)]) {
                        dist[static_cast<std::size_t>(v)] = nd;
                        via[static_cast<std::size_t>(v)] = static_cast<int>(i);
                        queue.push({nd, v});
                    }
                }
            }
            for (int to : odd) {
                if (to <= from || dist[static_cast<std::size_t>(to)] >= best_cost) continue;
                best_cost = dist[static_cast<std::size_t>(to)];
                best_from = from;
                best_path.clear();
                for (int v = to; v != from;) {
                    const int i = via[static_cast<std::size_t>(v)];
                    best_path.push_back(i);
                    v = f.lines[static_cast<std::size_t>(i)].a == v ? f.lines[static_cast<std::size_t>(i)].b
                                                                     : f.lines[static_cast<std::size_t>(i)].a;
                }
            }
        }
        if (best_from < 0) return;  // no path left; the trail search will report it
        for (int i : best_path) f.lines[static_cast<std::size_t>(i)].doubled = true;
    }
}

}  // namespace stagegen
