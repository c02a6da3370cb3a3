// main's state: every name main gives a field is that field of main::state, and one reset
// puts the whole state back to what a new process starts with.
#include <gtest/gtest.h>

#include "shell/state/main.h"

namespace quill {
namespace {

TEST(main_state, one_reset_puts_every_field_back_to_its_default)
{
    const main_state fresh;
    main::step = "game";
    main::hint_num = 7;
    main::stage_info[3] = 2;
    main::disp_info[21] = 1;
    main::press_on = true;
    main::now_disp_info = 4;
    main::nextdaylytime = engine::date_time::from_civil({2030, 5, 6, 7, 8, 9}, engine::time_kind::local);
    EXPECT_EQ(main::state.hint_num, 7) << "a name of main is the field of its state";

    main::reset_state();
    EXPECT_EQ(main::step, fresh.step);
    EXPECT_EQ(main::hint_num, fresh.hint_num);
    EXPECT_EQ(main::stage_info, fresh.stage_info);
    EXPECT_EQ(main::disp_info, fresh.disp_info);
    EXPECT_EQ(main::press_on, fresh.press_on);
    EXPECT_EQ(main::now_disp_info, -1);
    EXPECT_EQ(main::nextdaylytime, fresh.nextdaylytime);
    EXPECT_EQ(main::max_stage, 250);
}

}  // namespace
}  // namespace quill
