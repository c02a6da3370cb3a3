// The play screen's drawing: one object per case, spawned from the real templates, drawn for
// one frame from state set by hand, and read back (picture, layer, place, size, colour).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "puzzle/quill_main.h"
#include "puzzle/quill_obj.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// What an object shows after one frame.
struct drawn {
    // The fields are filled by position in board::read, so their order here must match the list
    // returned there. visible is the renderer's enabled flag alone; a fully transparent object
    // still counts as visible.
    bool visible;
    std::string image;
    int order;
    float x, y, sx, sy, rot;
    engine::color tint;
};

// Each test builds a board before it sets any state by hand, so the context t is alive for as long
// as objects are spawned and drawn.
struct board {
    test_context t;

    // Draws one frame of a new object (template, id, sub id, data id, spawn place).
    drawn draw(int id, int sub_id = 0, int did = 0, const char* tmpl = "quill_obj", float x = 0, float y = 0)
    {
        // The object is spawned afresh on each call and gets one on_frame, so state must be set
        // before draw; a later change shows only in a new draw.
        screen_obj* o = load_screen_prefab(tmpl, id, sub_id, did, x, y, quill_main::loop_count);
        EXPECT_NE(o, nullptr);
        // EXPECT with a plain return, because gtest's ASSERT macros need a function returning
        // void. The empty result has visible false, so a hidden check would pass on it, but the
        // failure is already recorded above.
        if (!o) return {};
        o->on_frame();
        return read(*o);
    }
    static drawn read(screen_obj& o)
    {
        const engine::transform& tr = o.get_owner().get_transform();
        const engine::sprite_renderer* r = o.get_owner().get_renderer();
        // The image name is read whether or not the renderer is enabled, which lets the button
        // test check the picture of a hidden object.
        return {r->enabled,    testing::get_image_name(r), r->sorting_order, tr.position.x, tr.position.y,
                tr.scale.x,    tr.scale.y,                 tr.rotation,      r->tint};
    }
};

::testing::AssertionResult near(float got, float want)
{
    // The bound is inclusive and absolute, not relative to the size compared. A NaN fails, since
    // its comparison with 0.01 is false.
    if (std::fabs(got - want) <= 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " != " << want;
}

// px and py ask for the place under the current view at the moment of the call, so an expected
// place must be worked out after disp_scale is set, not before.
float px(int p) { return quill_main::get_disp_point_x(p); }
float py(int p) { return quill_main::get_disp_point_y(p); }

// ---- Before the stage is loaded ---------------------------------------------------------

TEST(play_drawing, before_the_load_only_controls_counters_and_badge_show)
{
    board b;
    gamemain_state::stage_data_work.reset();
    // Ids of the figure itself go through the masked template; the point effect 101 and the
    // controls use the default one.
    for (int id : {100, 110, 111, 120, 121}) EXPECT_FALSE(b.draw(id, 0, 0, "quill_mask_obj").visible) << id;
    EXPECT_FALSE(b.draw(101).visible);
    for (int id : {0, 1, 2, 3, 10, 20, 22, 23, 200, 201}) EXPECT_TRUE(b.draw(id).visible) << id;
    for (int id : {11, 12, 13, 14, 500, 501, 502, 503, 510, 520, 521, 522, 523}) EXPECT_FALSE(b.draw(id).visible) << id;
}

TEST(play_drawing, slots_beyond_the_stage_are_hidden)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);  // 4 points, 4 lines
    // Slots count from 0, so with 4 points and 4 lines slot 3 is the last in use and slot 4 the
    // first to hide. The far slots 63, 127 check that nothing stale shows higher up.
    EXPECT_TRUE(b.draw(100, 3, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(100, 4, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(100, 63, 0, "quill_mask_obj").visible);
    EXPECT_TRUE(b.draw(110, 3, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(110, 4, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(110, 127, 0, "quill_mask_obj").visible);
}

TEST(play_drawing, a_line_to_a_point_off_the_table_is_not_drawn)
{
    board b;
    testing::set_stage({{0, 0}, {1000, 0}}, {{0, 1, 1}, {1, 99, 1}});
    EXPECT_TRUE(b.draw(110, 0, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(110, 1, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(121, 1, 0, "quill_mask_obj").visible);
}

// ---- Controls and counters --------------------------------------------------------------

TEST(play_drawing, buttons_follow_the_zoom_mode)
{
    board b;
    struct button_case {
        int id;
        bool zoom;
        const char* image;
        bool visible;
    };
    const button_case cases[] = {
        {0, false, "com_btn_03", true},     {1, false, "com_btn_04", true},
        {2, false, "com_btn_05", true},     {3, false, "com_btn_06", true},
        {10, false, "com_btn_07", true},    {10, true, "com_btn_08", true},
        {11, true, "gam_updn_bd00", true},  {12, true, "gam_updn_bd01", true},
        {13, true, "gam_updn_bd02", true},  {14, true, "gam_updn_dot", true},
        {11, false, "gam_updn_bd00", false}, {14, false, "gam_updn_dot", false},
    };
    for (const button_case& c : cases) {
        quill_main::is_zoom = c.zoom;
        const drawn d = b.draw(c.id);
        // The picture is expected in hidden rows as well: ids 11 and 14 keep theirs with the zoom
        // off, and only the visibility changes.
        EXPECT_EQ(d.image, c.image) << c.id;
        EXPECT_EQ(d.visible, c.visible) << c.id;
        // The cursor 14 is one layer above the other controls, so it draws over the plates 11 to
        // 13 whatever the spawn order.
        EXPECT_EQ(d.order, c.id == 14 ? 501 : 500) << c.id;
    }
}

TEST(play_drawing, zoom_cursor_moves_16_per_step)
{
    board b;
    quill_main::is_zoom = true;
    // The expected y is 643 + 16 x cursor: 5 gives 723 and 10 gives 803. The object is spawned at
    // 723 each time, so the outer two rows prove that y is set from the cursor, while x stays as
    // spawned.
    for (auto [cursor, y] : {std::pair{0, 643.0f}, {5, 723.0f}, {10, 803.0f}}) {
        quill_main::disp_scale_cursor = cursor;
        const drawn d = b.draw(14, 0, 0, "quill_obj", 462, 723);
        EXPECT_EQ(d.x, 462);
        EXPECT_EQ(d.y, y) << cursor;
    }
}

TEST(play_drawing, stage_number_has_three_digits_and_the_move_counter_two)
{
    board b;
    main::stage_level = 7;
    // Indexed by sub id, with 0 the ones digit: level 7 gives 7, 0, 0. Leading zeros stay visible,
    // unlike the tens of the hint badge. The spawn x runs 76, 0, -76, so the ones digit is
    // rightmost.
    const char* stage_digits[] = {"com_num_a_07", "com_num_a_00", "com_num_a_00"};
    for (int s = 0; s < 3; ++s) {
        const drawn d = b.draw(20, s, 0, "quill_obj", 76.0f - 76.0f * static_cast<float>(s), 806);
        EXPECT_EQ(d.image, stage_digits[s]);
        EXPECT_TRUE(d.visible);
        EXPECT_EQ(d.sx, 0.7f);
        EXPECT_EQ(d.x, 76.0f - 76.0f * static_cast<float>(s));  // stays where it was spawned
    }
    // The counter shows the move about to be made, turn + 1: turn 0 reads 01 and turn 11 reads 12.
    quill_main::turn = 0;
    EXPECT_EQ(b.draw(23, 0).image, "com_num_a_01");
    EXPECT_EQ(b.draw(23, 1).image, "com_num_a_00");
    EXPECT_EQ(b.draw(23, 0).sx, 0.5f);
    quill_main::turn = 11;
    EXPECT_EQ(b.draw(23, 0).image, "com_num_a_02");
    EXPECT_EQ(b.draw(23, 1).image, "com_num_a_01");
}

TEST(play_drawing, hint_badge_digits)
{
    board b;
    struct badge_case {
        int hints;
        const char* ones;
        float ones_x;
        const char* tens;  // nullptr: hidden
        float tens_x;
    };
    // A single digit sits in the middle of the badge at 409; two digits sit 16 to either side, at
    // 425 and 393. Counts outside the range are clamped for display: 150 shows 99 and -3 shows 0.
    const badge_case cases[] = {
        {0, "com_num_a_00", 409, nullptr, 0},
        {7, "com_num_a_07", 409, nullptr, 0},
        {12, "com_num_a_02", 425, "com_num_a_01", 393},
        {150, "com_num_a_09", 425, "com_num_a_09", 393},
        {-3, "com_num_a_00", 409, nullptr, 0},
    };
    for (const badge_case& c : cases) {
        main::hint_num = c.hints;
        const drawn ones = b.draw(201, 0);
        EXPECT_TRUE(ones.visible) << c.hints;
        EXPECT_EQ(ones.image, c.ones) << c.hints;
        EXPECT_EQ(ones.x, c.ones_x) << c.hints;
        EXPECT_EQ(ones.y, -703);
        EXPECT_EQ(ones.order, 506);
        EXPECT_EQ(ones.sx, 0.25f);
        const drawn tens = b.draw(201, 1);
        // The tens digit is hidden for counts below 10, so its picture and place are compared only
        // where the row names one.
        EXPECT_EQ(tens.visible, c.tens != nullptr) << c.hints;
        if (c.tens) {
            EXPECT_EQ(tens.image, c.tens);
            EXPECT_EQ(tens.x, c.tens_x);
        }
    }
    const drawn badge = b.draw(200);
    EXPECT_EQ(badge.image, "gam_hint_bd");
    EXPECT_EQ(badge.x, 409);
    EXPECT_EQ(badge.y, -703);
    // One layer below the digits' 506, so the plate cannot cover them.
    EXPECT_EQ(badge.order, 505);
}

// ---- Points -----------------------------------------------------------------------------

TEST(play_drawing, held_point_is_red_and_pulses_unless_a_hint_replays)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    quill_main::now_point = 2;
    struct pulse_case {
        int scale;
        int anime;
        bool hint;
        float size;
    };
    // The size is a two-step switch, sampled on both sides of each edge: 0.8 at count 19, 1.3 from
    // 20 to 39, 0.8 again at 40. The view scale multiplies it, so 400 % gives 1.3 x 4 = 5.2.
    const pulse_case cases[] = {
        {100, 19, false, 0.8f}, {100, 20, false, 1.3f}, {100, 39, false, 1.3f}, {100, 40, false, 0.8f},
        {400, 20, false, 5.2f},  // 400 % at the peak
        {100, 20, true, 0.8f},   // no pulse during a hint replay, still red
    };
    for (const pulse_case& c : cases) {
        quill_main::disp_scale = c.scale;
        quill_main::anime_ctr = c.anime;
        quill_main::is_hint = c.hint;
        const drawn d = b.draw(100, 2, 0, "quill_mask_obj");
        EXPECT_TRUE(near(d.sx, c.size)) << c.anime;
        EXPECT_TRUE(near(d.sy, c.size));
        // A green part of 0 marks the held point; the point that is not held, checked after the
        // loop, keeps green at 1. The colour is tested in the hint row too, so a replay stops the
        // pulse but not the red.
        EXPECT_EQ(d.tint.g, 0);
        EXPECT_EQ(d.order, 220);
        EXPECT_EQ(d.image, "gam_gam_dot");
        EXPECT_TRUE(near(d.x, px(2)));
        EXPECT_TRUE(near(d.y, py(2)));
    }
    quill_main::disp_scale = 100;
    const drawn other = b.draw(100, 1, 0, "quill_mask_obj");
    EXPECT_EQ(other.tint.g, 1);
    EXPECT_TRUE(near(other.sx, 0.8f));
}

TEST(play_drawing, point_effect_grows_into_the_held_point_and_everywhere_on_completion)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    quill_main::now_point = 1;
    // Count 10 corresponds to step 20 of the effect: size 0.025 x 20 = 0.5 and alpha 1 - 0.32 =
    // 0.68, so it fades as it grows.
    quill_main::disp_play_ctr = 10;
    drawn d = b.draw(101, 1);
    EXPECT_TRUE(d.visible);
    EXPECT_TRUE(near(d.sx, 0.5f));  // 0.025 x 20
    EXPECT_TRUE(near(d.tint.a, 1 - 0.016f * 20));
    EXPECT_EQ(d.order, 219);
    EXPECT_FALSE(b.draw(101, 0).visible);
    quill_main::is_hint = true;
    EXPECT_FALSE(b.draw(101, 1).visible);
    // The hint flag is cleared before the counter goes to 0, so that the next hidden result can
    // come only from the counter.
    quill_main::is_hint = false;
    quill_main::disp_play_ctr = 0;
    EXPECT_FALSE(b.draw(101, 1).visible);
    // With the counter still at 0, what shows the effect now is the completion. clear_wait takes
    // over as the step: 0.025 x 40 = 1.0. The effect covers points 0 to 3, while slot 4, past the
    // stage, stays hidden.
    gamemain::is_clear = true;
    quill_main::clear_wait = 40;
    for (int p = 0; p < 4; ++p) {
        d = b.draw(101, p);
        EXPECT_TRUE(d.visible) << p;
        EXPECT_TRUE(near(d.sx, 1.0f));
    }
    EXPECT_FALSE(b.draw(101, 4).visible);
}

// ---- Lines, trace, finger line ----------------------------------------------------------

TEST(play_drawing, figure_lines_span_their_points_doubled_ones_thicker_and_accented)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    // line 0: 0-1 (type 0, along +x), line 3: 3-0 (type 2, downwards)
    const drawn plain = b.draw(110, 0, 0, "quill_mask_obj");
    // A line is one picture placed at the middle of its two points, turned along them and
    // stretched; its unscaled length is 1000 units, so sx is the distance divided by 1000.
    EXPECT_TRUE(near(plain.x, (px(0) + px(1)) / 2));
    EXPECT_TRUE(near(plain.y, py(0)));
    EXPECT_TRUE(near(plain.sx, 0.588f));  // 588 units / 1000
    EXPECT_TRUE(near(plain.sy, 1));
    EXPECT_TRUE(near(plain.rot, 0));
    EXPECT_EQ(plain.tint.g, 1);
    EXPECT_EQ(plain.order, 210);
    const drawn doubled = b.draw(110, 3, 0, "quill_mask_obj");
    EXPECT_TRUE(near(doubled.rot, -90));
    EXPECT_TRUE(near(doubled.sy, 4.0f / 3.0f));
    EXPECT_TRUE(near(doubled.tint.g, 0.13333334f));
    // Thickness follows the view scale: 4/3 at 100 % becomes 4/3 x 0.5 = 2/3 at 50 %.
    quill_main::disp_scale = 50;
    EXPECT_TRUE(near(b.draw(110, 3, 0, "quill_mask_obj").sy, 2.0f / 3.0f));
}

TEST(play_drawing, arrows_point_along_one_way_lines_at_35_and_65_percent)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    // line 1: 1 -> 2, type 1 (upwards on the screen)
    const drawn first = b.draw(121, 1, 0, "quill_mask_obj");
    // The sub id picks the arrow: 0 at 35 % and 1 at 65 % of the way, measured from the line's
    // first point. On this 588 unit side that is about 206 and 382 units above point 1.
    const drawn second = b.draw(121, 1, 1, "quill_mask_obj");
    EXPECT_TRUE(first.visible);
    EXPECT_TRUE(near(first.rot, 90));
    EXPECT_TRUE(near(first.y, py(1) + (py(2) - py(1)) * 0.35f));
    EXPECT_TRUE(near(second.y, py(1) + (py(2) - py(1)) * 0.65f));
    EXPECT_EQ(first.order, 230);
    EXPECT_FALSE(b.draw(121, 0, 0, "quill_mask_obj").visible);  // type 0: no arrows
}

TEST(play_drawing, the_newest_move_grows_and_older_ones_stand)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    testing::make_move(0, 1);
    testing::make_move(1, 2);
    // disp_play_num splits the slots: those below it are drawn at full length, the slot equal to
    // it grows with disp_play_ctr.
    quill_main::disp_play_num = 1;  // move 0 stands, move 1 grows
    quill_main::disp_play_ctr = 15; // u = 50
    const drawn done = b.draw(111, 0, 0, "quill_mask_obj");
    EXPECT_TRUE(near(done.sx, 0.588f));
    EXPECT_TRUE(near(done.tint.b, 1));
    EXPECT_TRUE(near(done.tint.r, 0.13333334f));
    const drawn growing = b.draw(111, 1, 0, "quill_mask_obj");
    EXPECT_TRUE(growing.visible);
    // Half of 588 is 294 units, so sx is 0.294. The near end stays fixed at point 1, which puts
    // the middle of the half-length line a quarter of the way to point 2.
    EXPECT_TRUE(near(growing.sx, 0.294f));
    EXPECT_TRUE(near(growing.y, py(1) + (py(2) - py(1)) / 4));
    EXPECT_TRUE(near(growing.rot, 90));
    EXPECT_EQ(growing.order, 211);
    quill_main::disp_play_ctr = 0;  // the slot at disp_play_num has no length yet
    EXPECT_TRUE(near(b.draw(111, 1, 0, "quill_mask_obj").sx, 0));
}

TEST(play_drawing, first_tracing_of_a_doubled_line_is_white)
{
    board b;
    ASSERT_EQ(testing::load_worked_example(), 0);
    // This is the whole answer of the worked example. Moves 3 and 4 trace the same doubled line in
    // opposite directions, so the second tracing has to be recognised whichever way round its ends
    // are given.
    for (auto [a, c] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 3}}) testing::make_move(a, c);
    // Five moves with disp_play_num 5 means each one stands at full length. The first tracing
    // therefore keeps its white look even after the second has been made.
    quill_main::disp_play_num = 5;
    const drawn first = b.draw(111, 3, 0, "quill_mask_obj");
    EXPECT_EQ(first.tint.r, 1);
    // a thread down the pink line, which stays in view: it is still to be traced once more
    EXPECT_EQ(first.image, "gam_gam_line_01");
    const drawn second = b.draw(111, 4, 0, "quill_mask_obj");
    EXPECT_TRUE(near(second.tint.r, 0.13333334f));
    EXPECT_EQ(second.image, "gam_gam_line_00");
    EXPECT_EQ(b.draw(111, 0, 0, "quill_mask_obj").image, "gam_gam_line_00");
}

TEST(play_drawing, finger_line_only_while_drawing_is_possible)
{
    struct finger_case {
        bool press_on;
        int head;
        bool clear;
        bool zoom;
        bool visible;
    };
    // The first row meets every condition; each later row breaks exactly one of them, so a hidden
    // line points to that condition.
    const finger_case cases[] = {
        {true, 1, false, false, true},
        {false, 1, false, false, false},
        {true, -1, false, false, false},
        {true, 1, true, false, false},
        {true, 1, false, true, false},
    };
    for (const finger_case& c : cases) {
        // Built inside the loop, so each row gets its own context before the stage is loaded and
        // the move is appended to the game's stroke.
        board b;
        ASSERT_EQ(testing::load_worked_example(), 0);
        testing::make_move(0, 1);
        quill_main::disp_play_num = 1;
        // Must come after make_move, which sets now_point to the move's end, 1; set earlier, the
        // row with head -1 would lose its value.
        quill_main::now_point = c.head;
        main::press_on = c.press_on;
        main::press_x = 100;
        main::press_y = 0;
        gamemain::is_clear = c.clear;
        quill_main::is_zoom = c.zoom;
        // With disp_play_num 1, slot 0 stands, slot 1 is the growing one and slot 2 is the finger
        // line. Slot 3, checked below, stays hidden, so the finger is not drawn twice.
        const drawn d = b.draw(111, 2, 0, "quill_mask_obj");  // the slot after the last shown
        EXPECT_EQ(d.visible, c.visible) << c.press_on << c.head << c.clear << c.zoom;
        if (!c.visible) continue;
        EXPECT_EQ(d.order, 212);
        EXPECT_TRUE(near(d.tint.a, 0.6f));
        // The line runs from the stroke's head, point 1, to the pointer at (100, 0), and is placed
        // and stretched like a figure line.
        EXPECT_TRUE(near(d.x, (px(1) + 100) / 2));
        EXPECT_TRUE(near(d.sx, quill_obj::getDistance(px(1), py(1), 100, 0) / 1000));
        EXPECT_FALSE(b.draw(111, 3, 0, "quill_mask_obj").visible);
    }
}

// ---- Move numbers -----------------------------------------------------------------------

TEST(play_drawing, move_number_12_puts_its_digits_either_side_of_the_middle)
{
    board b;
    // A zigzag of 14 points; answer step 11 (from point 11 to 12) is move 12.
    stage_data& s = gamemain_state::stage_data_work;
    s.reset();
    for (int p = 0; p < 14; ++p) s.point[static_cast<std::size_t>(p)] = {p * 70, p % 2 == 0 ? 300 : 700};
    s.point_num = 14;
    s.line_num = 13;
    // Line p joins point p to p + 1 and the answer visits the points in order, so answer step i
    // runs along line i. The 14 answer entries make 13 steps, hence quest_num 13.
    for (int p = 0; p < 13; ++p) s.line[static_cast<std::size_t>(p)] = {p, p + 1, 0};
    s.anser_num = 14;
    for (int p = 0; p < 14; ++p) s.anser[static_cast<std::size_t>(p)] = p;
    s.quest_num = 13;
    s.quest[11] = 1;
    // The record is built without the loader, so the flag that it holds a usable stage is set by
    // hand.
    s.is_ok = true;

    const float mid = (px(11) + px(12)) / 2;
    quill_main::turn = 0;
    const drawn ones = b.draw(120, 11, 0, "quill_mask_obj");
    const drawn tens = b.draw(120, 11, 1, "quill_mask_obj");
    EXPECT_EQ(ones.image, "gam_num_a_02");
    EXPECT_EQ(tens.image, "gam_num_a_01");
    // Sub id 0 is the ones digit and goes to the right, sub id 1 the tens and goes to the left,
    // each 18 from the middle, so that together they are centred on the line.
    EXPECT_TRUE(near(ones.x, mid + 18));
    EXPECT_TRUE(near(tens.x, mid - 18));
    EXPECT_TRUE(near(ones.sx, 2.0f / 3.0f));
    EXPECT_EQ(ones.order, 230);

    // Step 11 is now the move due. The pulse multiplies size and spacing alike by 1.5: 18 becomes
    // 27 and 2/3 becomes 1.0, so the digits keep their relative gap.
    quill_main::turn = 11;  // the move due now pulses
    quill_main::anime_ctr = 20;
    EXPECT_TRUE(near(b.draw(120, 11, 0, "quill_mask_obj").x, mid + 27));
    EXPECT_TRUE(near(b.draw(120, 11, 1, "quill_mask_obj").sx, 1.0f));
    quill_main::disp_scale = 200;
    quill_main::anime_ctr = 0;
    // Count 0 is outside the pulse, so only the 200 % view acts: 18 x 2 = 36. The middle is worked
    // out again because mid was taken under the old scale.
    EXPECT_TRUE(near(b.draw(120, 11, 1, "quill_mask_obj").x, (px(11) + px(12)) / 2 - 36));

    EXPECT_FALSE(b.draw(120, 10, 0, "quill_mask_obj").visible);  // not numbered
    s.quest[2] = 1;                                                // move 3: one digit
    EXPECT_TRUE(b.draw(120, 2, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(120, 2, 1, "quill_mask_obj").visible);
}

TEST(play_drawing, a_flag_on_the_last_answer_entry_draws_nothing)
{
    board b;
    stage_data& s = gamemain_state::stage_data_work;
    testing::set_stage({{0, 0}, {1000, 0}}, {{0, 1, 0}, {1, 0, 0}});
    // A step needs two answer entries. With 128 entries, step 127 would need an entry 128, so its
    // flag has no line to sit on; step 126, from entry 126 to 127, is the last real one.
    s.anser_num = 128;
    s.quest_num = 128;
    s.quest[127] = 1;
    s.quest[126] = 1;
    EXPECT_FALSE(b.draw(120, 127, 0, "quill_mask_obj").visible);
    EXPECT_FALSE(b.draw(120, 127, 1, "quill_mask_obj").visible);
    // The number is the step plus one, 127, and there are just two digit objects: 7 for the ones
    // and 2 for the tens, with the hundred dropped.
    const drawn d = b.draw(120, 126, 0, "quill_mask_obj");  // move 127 shows its last two digits
    EXPECT_TRUE(d.visible);
    EXPECT_EQ(d.image, "gam_num_a_07");
    EXPECT_EQ(b.draw(120, 126, 1, "quill_mask_obj").image, "gam_num_a_02");
}

// ---- Result overlay and bonus box -------------------------------------------------------

TEST(play_drawing, result_overlay_shows_only_with_the_result)
{
    board b;
    struct overlay_case {
        int id;
        const char* image;
        int order;
    };
    // The bonus count selects the bar's picture, so 3 gives gam_boxbar_03 in the last row.
    main::clear_bonus_num = 3;
    const overlay_case cases[] = {{500, "com_back_01", 800},
                                  {501, "bns_eff_00", 810},
                                  {502, "gam_clear_bd", 820},
                                  {503, "rev_ok_00", 825},
                                  {510, "gam_boxbar_03", 825}};
    // 725 is two full turns of 360 plus 5, so the rotation of 501 is expected to have wrapped to
    // 5.
    gamemain::anime_ctr = 725;
    for (const overlay_case& c : cases) {
        // Each row is drawn with the flag off and then on, nothing else changing. The layers, from
        // 800 up, lie above the controls' 500 to 506.
        gamemain::is_result = false;
        EXPECT_FALSE(b.draw(c.id).visible) << c.id;
        gamemain::is_result = true;
        const drawn d = b.draw(c.id);
        EXPECT_TRUE(d.visible) << c.id;
        EXPECT_EQ(d.image, c.image);
        EXPECT_EQ(d.order, c.order);
        if (c.id == 500) {
            EXPECT_EQ(d.sx, 3);
        }
        if (c.id == 501) {
            EXPECT_EQ(d.rot, 5);
        }
    }
}

TEST(play_drawing, bonus_box_by_phase)
{
    board b;
    gamemain::is_result = true;
    struct box_case {
        int id, phase, m;
        bool visible;
        float x, y, scale;
    };
    // Traced values: 520 rises 10 a count in phase 2, so 5 gives 50, and it stops at 300 by count
    // 40. 522 grows 0.07 a count, 14 giving 0.98 and 15 giving 1.05, held at 1.5. In phase 5, 523
    // moves 11.5 right and 25.8 down a count and shrinks by 0.02: count 10 gives 115, -258 and
    // 0.8.
    const box_case cases[] = {
        {521, 0, 0, false, 0, 0, 1},
        {521, 1, 10, true, 0, 680, 1},     {520, 1, 30, true, 0, 0, 1},
        {521, 2, 5, true, 0, 0, 1},        {520, 2, 5, true, 0, 50, 1},
        {520, 2, 40, true, 0, 300, 1},     {520, 4, 0, true, 0, 300, 1},
        {522, 2, 5, false, 0, 0, 1},
        {522, 3, 14, true, 0, 350, 0.98f}, {522, 3, 15, true, 0, 200, 1.05f},
        {522, 3, 25, true, 0, 0, 1.5f},    {522, 5, 3, true, 0, 0, 1.5f},
        {523, 3, 0, false, 0, 0, 1},       {523, 4, 50, true, 0, 0, 1},
        {523, 5, 10, true, 115, -258, 0.8f}, {523, 5, 30, true, 345, -774, 0.4f},
        {523, 6, 0, false, 0, 0, 1},
    };
    for (const box_case& c : cases) {
        gamemain::result_bonus_step = c.phase;
        gamemain::result_bonus_ctr = c.m;
        const drawn d = b.draw(c.id);
        EXPECT_EQ(d.visible, c.visible) << c.id << " phase " << c.phase << " m " << c.m;
        // Place and scale in the hidden rows are fillers and are not compared.
        if (!c.visible) continue;
        EXPECT_TRUE(near(d.x, c.x)) << c.id << " " << c.m;
        EXPECT_TRUE(near(d.y, c.y)) << c.id << " " << c.m;
        // The scale column is compared for 522 and 523 alone; the 1 in the rows of 520 and 521 is
        // not checked.
        if (c.id == 522 || c.id == 523) {
            EXPECT_TRUE(near(d.sx, c.scale)) << c.id << " " << c.m;
        }
        if (c.id == 522) {
            // The alpha follows the size at half its value, from 0.49 at scale 0.98 to 0.75 at the
            // full 1.5.
            EXPECT_TRUE(near(d.tint.a, c.scale * 0.5f));
        }
    }
    gamemain::is_result = false;
    // Phase 4 shows 523 while the result is up, so hiding it here proves that is_result outranks
    // the phase.
    gamemain::result_bonus_step = 4;
    EXPECT_FALSE(b.draw(523).visible);
}

// ---- Geometry ---------------------------------------------------------------------------

TEST(play_drawing, radian_is_in_degrees_counter_clockwise)
{
    EXPECT_TRUE(near(quill_obj::getRadian(0, 0, 1, 0), 0));
    EXPECT_TRUE(near(quill_obj::getRadian(0, 0, 0, 1), 90));
    // Straight left is 180 rather than -180, while directions below the x axis come out negative,
    // as in the next line.
    EXPECT_TRUE(near(quill_obj::getRadian(0, 0, -1, 0), 180));
    EXPECT_TRUE(near(quill_obj::getRadian(0, 0, 1, -1), -45));
    // The offsets are 3 and 4, so the distance is exactly 5.
    EXPECT_TRUE(near(quill_obj::getDistance(1, 1, 4, 5), 5));
}

}  // namespace
}  // namespace quill
