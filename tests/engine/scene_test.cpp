// The scene's promises to the game: starts before the first frame routine, frame routines in
// spawn order, objects spawned mid-frame wait for the next frame, removal waits for the end of
// the frame, finding by name, spawning from templates, and behaviours asleep until woken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/gui.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

using engine::object;
using engine::prefab;

// Writes "name:hook" for every call it receives and runs an optional action in its frame
// routine or its start.
class recorder : public engine::behaviour {
public:
    // The journal is held by reference, so it has to outlive every recorder. Both actions default
    // to empty functions, and the hooks test for that before calling, because calling an empty
    // std::function throws.
    recorder(std::vector<std::string>& journal, std::function<void(recorder&)> frame_action = {},
             std::function<void(recorder&)> start_action = {})
        : journal_(journal), frame_action_(std::move(frame_action)), start_action_(std::move(start_action))
    {
    }
    void on_create() override { note("create"); }
    void on_start() override
    {
        // The line is written before the action runs, so whatever the action causes lands after
        // it: in the spawning test "b:start" comes before "from_start:create".
        note("start");
        if (start_action_) start_action_(*this);
    }
    void on_frame() override
    {
        note("frame");
        if (frame_action_) frame_action_(*this);
    }
    void on_gui(engine::gui&) override { note("gui"); }
    void on_quit() override { note("quit"); }

private:
    // The owner's name is read at each call, so two recorders on one object write identical lines.
    // The owner must already be set when on_create runs, since that hook writes a line too.
    void note(const char* hook) { journal_.push_back(get_owner().get_name() + ":" + hook); }

    std::vector<std::string>& journal_;
    std::function<void(recorder&)> frame_action_;
    std::function<void(recorder&)> start_action_;
};

// Stands in for a real gui where a test only needs something to pass to run_gui; labels drawn on
// it go nowhere.
class dummy_gui : public engine::gui {
public:
    void draw_label(engine::rect, std::string_view, int, engine::color) override {}
};

class scene_test : public ::testing::Test {
protected:
    // Adding the behaviour runs on_create straight away, so the ":create" line is already in the
    // journal when this returns. Tests that only care about frames empty the journal after their
    // calls to add.
    object& add(const std::string& name, std::function<void(recorder&)> frame_action = {},
                std::function<void(recorder&)> start_action = {})
    {
        object& o = world.create_object(name);
        o.add_behaviour(std::make_unique<recorder>(journal, std::move(frame_action), std::move(start_action)));
        return o;
    }
    // Hands over the lines and leaves the journal empty, so each expectation covers only what
    // happened since the previous call.
    std::vector<std::string> take_journal() { return std::exchange(journal, {}); }

    // Members are destroyed in reverse order, so the journal, declared first, outlives the world
    // whose recorders write to it. In the same way the world goes before the prefabs it was built
    // on, and those go before the files and sprites.
    std::vector<std::string> journal;
    engine::sprite_cache sprites{nullptr};
    engine::folder_reader files{"/nonexistent"};
    engine::prefab_library prefabs{files, "", sprites};
    engine::scene world{prefabs};
};

using journal_lines = std::vector<std::string>;

// ---- Order of the calls -----------------------------------------------------------------

TEST_F(scene_test, starts_every_object_before_any_frame_routine_then_runs_in_spawn_order)
{
    add("a");
    add("b");
    EXPECT_EQ(take_journal(), (journal_lines{"a:create", "b:create"}));

    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"a:start", "b:start", "a:frame", "b:frame"}));
    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"a:frame", "b:frame"})) << "start runs once";
}

TEST_F(scene_test, objects_spawned_in_a_frame_routine_or_a_start_begin_in_the_next_frame)
{
    // This routine runs again in the second frame. Without the lookup it would spawn another
    // "late" there and add a second "late:create" to the expected lines.
    add("a", [this](recorder&) {
        if (world.find_object("late") == nullptr) add("late");
    });
    add("b", {}, [this](recorder&) { add("from_start"); });
    take_journal();

    world.run_frame();
    // Creation is immediate but the start is put off: "from_start" is created while the starts are
    // still running, yet has neither a start nor a frame line in this frame.
    EXPECT_EQ(take_journal(),
              (journal_lines{"a:start", "b:start", "from_start:create", "a:frame", "late:create", "b:frame"}));
    world.run_frame();
    // The newcomers start before any frame routine of this frame, and "from_start" leads "late"
    // because it was spawned during the starts, ahead of the frame routines.
    EXPECT_EQ(take_journal(), (journal_lines{"from_start:start", "late:start", "a:frame", "b:frame",
                                             "from_start:frame", "late:frame"}));
}

TEST_F(scene_test, gui_and_quit_passes_run_in_spawn_order)
{
    add("a");
    add("b");
    // Gets the start and frame lines over with, so that the journal emptied below holds nothing
    // but the gui and quit passes.
    world.run_frame();
    take_journal();
    dummy_gui g;
    world.run_gui(g);
    world.run_quit();
    EXPECT_EQ(take_journal(), (journal_lines{"a:gui", "b:gui", "a:quit", "b:quit"}));
}

// ---- Removal ----------------------------------------------------------------------------

TEST_F(scene_test, removal_waits_for_the_end_of_the_frame)
{
    object* victim = &add("victim");
    // The pointer is captured by reference and cleared after use. The remover runs again in the
    // second frame, when the victim no longer exists and a second remove would go through a
    // dangling pointer.
    add("remover", [&victim](recorder&) {
        if (victim) victim->remove();
        victim = nullptr;
    });
    add("self", [](recorder& r) { r.get_owner().remove(); });
    add("observer");
    take_journal();

    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"victim:start", "remover:start", "self:start", "observer:start",
                                             "victim:frame", "remover:frame", "self:frame", "observer:frame"}));
    // Four objects less the victim and "self", which removed itself from inside its own frame
    // routine.
    EXPECT_EQ(world.get_object_count(), 2u);
    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"remover:frame", "observer:frame"}));
}

TEST_F(scene_test, an_object_asked_to_go_finishes_its_frame_and_counts_until_the_frame_ends)
{
    std::size_t seen_count = 0;
    bool seen_by_name = true;
    object* victim = nullptr;
    // The remover runs before the victim: the victim's frame routine still runs this frame.
    add("remover", [&](recorder&) {
        if (victim) victim->remove();
        victim = nullptr;
    });
    // Assigned only now because the remover has to be spawned first. Its action sees the value
    // through the reference when the frame runs.
    victim = &add("victim");
    add("watcher", [&](recorder&) {
        seen_count = world.get_object_count();
        seen_by_name = world.find_object("victim") != nullptr;
    });
    take_journal();
    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"remover:start", "victim:start", "watcher:start", "remover:frame",
                                             "victim:frame", "watcher:frame"}));
    // The watcher runs after the removal was asked for and still counts all three objects, while
    // the lookup by name in the same routine already fails.
    EXPECT_EQ(seen_count, 3u);
    EXPECT_FALSE(seen_by_name) << "an object on its way out is not found";
    EXPECT_EQ(world.get_object_count(), 2u);
    EXPECT_EQ(world.find_object("victim"), nullptr);
}

// ---- Finding ----------------------------------------------------------------------------

TEST_F(scene_test, find_object_returns_the_first_live_object_of_that_name)
{
    object& first = add("twin");
    object& second = add("twin");
    EXPECT_LT(first.get_spawn_index(), second.get_spawn_index());
    EXPECT_EQ(world.find_object("twin"), &first);
    EXPECT_EQ(world.find_object("none"), nullptr);
    // Asked for between frames, the removal hides the object from lookup at once, so the second
    // twin is found before any frame has run. The next run_frame completes it, and the reference
    // must not be used after that.
    first.remove();
    EXPECT_EQ(world.find_object("twin"), &second);
    world.run_frame();
    EXPECT_EQ(world.find_object("twin"), &second);
}

// ---- Spawning from templates ------------------------------------------------------------

// Sees what the object looks like when its on_create runs.
class inspector : public engine::behaviour {
public:
    // Static because spawn builds the inspector through the registered factory, so the test holds
    // no pointer to it while on_create runs. The values stay set for the rest of the process.
    static inline const prefab* seen_prefab = nullptr;
    static inline bool seen_renderer = false;
    static inline engine::vec3 seen_position;
    void on_create() override
    {
        seen_prefab = get_owner().get_prefab();
        seen_renderer = get_owner().get_renderer() != nullptr;
        seen_position = get_owner().get_transform().position;
    }
};

TEST_F(scene_test, spawn_gives_the_template_renderer_and_position_before_on_create)
{
    prefabs.register_behaviour("inspector", [] { return std::make_unique<inspector>(); });
    prefabs.add_prefab(prefab::parse("thing", "behaviour = inspector\nsorting_order = 7\nenabled = false\nmaterial = additive\n"));
    const prefab* p = prefabs.load_prefab("thing");
    ASSERT_NE(p, nullptr);

    object* o = world.spawn(*p, {3, 4, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_name(), "thing");
    // Compares addresses: the object points at the very prefab that load_prefab returned, not at
    // an equal copy.
    EXPECT_EQ(inspector::seen_prefab, p);
    EXPECT_TRUE(inspector::seen_renderer);
    EXPECT_EQ(inspector::seen_position.x, 3);
    EXPECT_EQ(inspector::seen_position.y, 4);
    ASSERT_NE(o->get_renderer(), nullptr);
    EXPECT_EQ(o->get_renderer()->sorting_order, 7);
    EXPECT_FALSE(o->get_renderer()->enabled);
    EXPECT_EQ(o->get_renderer()->blend, engine::material::additive);
    EXPECT_NE(o->get_behaviour<inspector>(), nullptr);
}

TEST_F(scene_test, spawn_of_an_unregistered_behaviour_makes_nothing)
{
    prefabs.add_prefab(prefab::parse("ghost", "behaviour = nobody_registered_me\n"));
    EXPECT_EQ(world.spawn(*prefabs.load_prefab("ghost"), {}), nullptr);
    // The failed spawn must leave no half-built object behind in the scene, besides returning
    // null.
    EXPECT_EQ(world.get_object_count(), 0u);
}

TEST_F(scene_test, spawn_without_renderer_or_behaviour)
{
    prefabs.add_prefab(prefab::parse("bare", "renderer = off\n"));
    object* o = world.spawn(*prefabs.load_prefab("bare"), {});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_renderer(), nullptr);
}

TEST_F(scene_test, behaviour_added_after_start_starts_next_frame)
{
    object& o = add("a");
    world.run_frame();
    take_journal();
    o.add_behaviour(std::make_unique<recorder>(journal));
    world.run_frame();
    // The lines span the whole sequence since the journal was emptied: creation on adding, then
    // one start for the new recorder only, then a frame line from each of the two recorders, both
    // under the name "a".
    EXPECT_EQ(take_journal(), (journal_lines{"a:create", "a:start", "a:frame", "a:frame"}));
}

}  // namespace

// ---- Sleeping ----------------------------------------------------------------------------

namespace {

// The two numbers only have to differ, so that waking one group leaves the sleepers of the other
// alone.
constexpr int group_a = 3;
constexpr int group_b = 7;

}  // namespace

TEST_F(scene_test, sleepers_skip_their_frames_until_woken_and_wake_in_spawn_order)
{
    // "early" wakes group a every third frame, before the sleepers run; "late" wakes group b
    // after them. Each sleeper runs once and falls asleep again.
    int frame = 0;
    // The count goes up here, in the first object to run, so "late" reads the same frame number
    // later in that frame. Group a wakes when it reaches 3; the test stops at 5, before the next
    // multiple.
    add("early", [&](recorder&) {
        if (++frame % 3 == 0) world.wake(group_a);
    });
    add("s1", [](recorder& r) { r.sleep_in(group_a); });
    add("awake");
    add("s2", [](recorder& r) { r.sleep_in(group_b); });
    add("s3", [](recorder& r) { r.sleep_in(group_a); });
    add("late", [&](recorder&) {
        if (frame == 4) world.wake(group_b);
    });
    // Everyone runs in this first frame, since the sleepers only fall asleep inside their own
    // routines; that gives the count of three below.
    world.run_frame();
    take_journal();
    EXPECT_EQ(world.get_asleep_count(), 3u);

    world.run_frame();  // frame 2: nothing wakes
    EXPECT_EQ(take_journal(), (journal_lines{"early:frame", "awake:frame", "late:frame"}));
    world.run_frame();  // frame 3: group a wakes before its sleepers run, so they run now
    EXPECT_EQ(take_journal(), (journal_lines{"early:frame", "s1:frame", "awake:frame", "s3:frame", "late:frame"}));
    world.run_frame();  // frame 4: group b wakes after s2's turn, so s2 runs from the next frame
    EXPECT_EQ(take_journal(), (journal_lines{"early:frame", "awake:frame", "late:frame"}));
    world.run_frame();
    EXPECT_EQ(take_journal(), (journal_lines{"early:frame", "awake:frame", "s2:frame", "late:frame"}));
    // s2 went back to sleep after its one run, and s1 and s3 have slept since frame 3.
    EXPECT_EQ(world.get_asleep_count(), 3u);
}

TEST_F(scene_test, a_sleeper_woken_in_its_own_frame_runs_once_a_frame)
{
    // s falls asleep and the later "waker" wakes it in the same frame: it must neither run
    // twice nor be lost.
    add("s", [](recorder& r) { r.sleep_in(group_a); });
    add("waker", [this](recorder&) { world.wake(group_a); });
    world.run_frame();
    take_journal();
    for (int i = 0; i < 3; ++i) {
        world.run_frame();
        EXPECT_EQ(take_journal(), (journal_lines{"s:frame", "waker:frame"})) << i;
    }
}

TEST_F(scene_test, removing_a_sleeper_forgets_it_and_waking_outside_a_frame_runs_it_next)
{
    object& gone = add("gone", [](recorder& r) { r.sleep_in(group_a); });
    add("kept", [](recorder& r) { r.sleep_in(group_a); });
    world.run_frame();
    take_journal();
    EXPECT_EQ(world.get_asleep_count(), 2u);

    gone.remove();
    // The removal is completed by this frame even though the object is asleep and its routine does
    // not run. "kept" sleeps through it as well, so the journal stays empty.
    world.run_frame();
    EXPECT_EQ(world.get_object_count(), 1u);
    EXPECT_EQ(world.get_asleep_count(), 1u);
    world.wake(group_a);  // between frames: the sleeper runs in the next one
    world.wake(group_b);  // nobody sleeps there
    world.run_frame();
    // Covers both frames since the journal was emptied: one line from the woken sleeper and none
    // from the removed one, although it slept in the same group.
    EXPECT_EQ(take_journal(), (journal_lines{"kept:frame"}));
    world.run_frame();
    // The routine put "kept" back to sleep, so one wake buys exactly one run.
    EXPECT_TRUE(take_journal().empty());
}
