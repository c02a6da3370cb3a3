// Templates: the "key = value" text, and the library that reads resources/prefab/NAME.prefab
// once and remembers a missing one.
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scratch_folder.h"

namespace {

using engine::material;
using engine::prefab;

TEST(prefab_parse, reads_every_key_comments_and_spacing)
{
    // Spacing varies on purpose: no blanks around one equals sign, leading blanks, a carriage
    // return before a newline, and a blank before a comma. None of it may end up in a value, so
    // "normal, additive ,normal" must give exactly three materials. The last two lines have no
    // equals sign or no key, and the rest must still parse around them.
    const prefab p = prefab::parse("se_manager",
                                   "# a sound player\n"
                                   "behaviour = se_manager   # trailing comment\n"
                                   "  sprite=gam_gam_dot\r\n"
                                   "renderer = on\n"
                                   "enabled = false\n"
                                   "sorting_order = -12\n"
                                   "material = additive\n"
                                   "materials = normal, additive ,normal\n"
                                   "music = bgm_00\n"
                                   "effects = se_00, se_01,se_02\n"
                                   "no equals sign here\n"
                                   "= no key\n");
    EXPECT_EQ(p.get_name(), "se_manager");
    EXPECT_EQ(p.get_behaviour(), "se_manager");
    EXPECT_EQ(p.get_sprite(), "gam_gam_dot");
    EXPECT_TRUE(p.has_renderer());
    EXPECT_FALSE(p.is_enabled());
    EXPECT_EQ(p.get_sorting_order(), -12);
    EXPECT_EQ(p.get_material(), material::additive);
    EXPECT_EQ(p.get_materials(), (std::vector<material>{material::normal, material::additive, material::normal}));
    // Keys without a getter of their own are read by name through get_list. A value without commas
    // is a list of one, and a key that was never given yields an empty list.
    EXPECT_EQ(p.get_list("music"), (std::vector<std::string>{"bgm_00"}));
    EXPECT_EQ(p.get_list("effects"), (std::vector<std::string>{"se_00", "se_01", "se_02"}));
    EXPECT_TRUE(p.get_list("absent").empty());
}

TEST(prefab_parse, defaults_and_bad_values_keep_defaults)
{
    const prefab empty = prefab::parse("e", "");
    EXPECT_TRUE(empty.get_behaviour().empty());
    EXPECT_TRUE(empty.has_renderer());
    EXPECT_TRUE(empty.is_enabled());
    EXPECT_EQ(empty.get_sorting_order(), 0);
    EXPECT_EQ(empty.get_material(), material::normal);

    // A number must be whole to count: "12abc" leaves the order at 0, not 12. Likewise "maybe"
    // leaves enabled at true, while "off" is a valid false for renderer.
    const prefab bad = prefab::parse("b", "sorting_order = 12abc\nmaterial = glow\nenabled = maybe\nrenderer = off\nempty_list =\n");
    EXPECT_EQ(bad.get_sorting_order(), 0);
    EXPECT_EQ(bad.get_material(), material::normal);
    EXPECT_TRUE(bad.is_enabled());
    EXPECT_FALSE(bad.has_renderer());
    EXPECT_TRUE(bad.get_list("empty_list").empty());
}

TEST(prefab_library, reads_a_file_once_and_remembers_a_missing_one)
{
    engine_testing::scratch_folder dir;
    engine_testing::write_text(dir.get_file("thing.prefab"), "behaviour = x\nsorting_order = 5\n");
    engine::sprite_cache sprites{nullptr};
    const engine::folder_reader files(dir.get_path());
    engine::prefab_library lib(files, "", sprites);

    const prefab* p = lib.load_prefab("thing");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_sorting_order(), 5);
    // With the file gone, only the cache can answer the next call. Comparing pointers also shows
    // that the same object is handed out, not an equal copy.
    std::filesystem::remove(dir.get_file("thing.prefab"));
    EXPECT_EQ(lib.load_prefab("thing"), p) << "cached, the file is not read again";

    // This first lookup must come before the file is written, since it is the failed one that gets
    // remembered.
    EXPECT_EQ(lib.load_prefab("later"), nullptr);
    engine_testing::write_text(dir.get_file("later.prefab"), "sorting_order = 1\n");
    EXPECT_EQ(lib.load_prefab("later"), nullptr) << "a missing template stays missing";
}

TEST(prefab_library, add_prefab_replaces_in_place_and_behaviours_are_made_by_name)
{
    engine::sprite_cache sprites{nullptr};
    // The folder does not exist, so the template can only come from add_prefab.
    const engine::folder_reader files("/nonexistent");
    engine::prefab_library lib(files, "", sprites);
    lib.add_prefab(prefab::parse("t", "sorting_order = 1\n"));
    const prefab* first = lib.load_prefab("t");
    // The pointer was taken before this second add. The new contents must be put into the same
    // object, so reading through the old pointer gives 2.
    lib.add_prefab(prefab::parse("t", "sorting_order = 2\n"));
    EXPECT_EQ(lib.load_prefab("t"), first) << "objects spawned from it keep a valid template";
    EXPECT_EQ(first->get_sorting_order(), 2);

    struct b : engine::behaviour {};
    // The library keeps a factory under the name and make_behaviour runs it; a name with no
    // factory gives null.
    lib.register_behaviour("b", [] { return std::make_unique<b>(); });
    EXPECT_NE(lib.make_behaviour("b"), nullptr);
    EXPECT_EQ(lib.make_behaviour("c"), nullptr);
}

}  // namespace
