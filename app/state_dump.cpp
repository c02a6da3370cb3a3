// The state dump: the game's shared state as name=value lines, read by the end-to-end tests
// through the headless harness.
#include "app/state_dump.h"

#include <ostream>

#include "ads/koukoku.h"
#include "progress/player_data.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"
#include "screens/lv_select.h"
#include "screens/title_main.h"
#include "shell/state/main.h"

namespace quill {

namespace {

// The type of v picks the overload. A string literal passed as v would land here, since a pointer
// converts to bool in preference to std::string, so text has to arrive as a std::string.
void put(std::ostream& out, const char* name, bool v) { out << name << '=' << (v ? "true" : "false") << '\n'; }
// A float does not compile with these overloads: it converts to bool and to int equally well,
// which makes the call ambiguous.
void put(std::ostream& out, const char* name, int v) { out << name << '=' << v << '\n'; }
// The text goes out unquoted and unescaped; an empty string leaves nothing after the equals sign.
void put(std::ostream& out, const char* name, const std::string& v) { out << name << '=' << v << '\n'; }

template <class A>
void put_array(std::ostream& out, const char* name, const A& values)
{
    out << name << '=';
    // The comma goes before each element except the first, so {3, 0, 1} gives name=3,0,1 and an
    // empty array gives name= alone. Elements skip put, so under the stream's default flags a bool
    // would show as 1 or 0.
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    out << '\n';
}

}  // namespace

void write_state_dump(std::ostream& out)
{
    // The names are literals, tied to the variables by hand: renaming a variable leaves its line
    // in the dump unchanged, while changing a literal breaks whoever looks the value up by name.
    put(out, "main.step", main::step);
    put(out, "main.stage_level", main::stage_level);
    put(out, "main.hint_num", main::hint_num);
    put(out, "main.clear_bonus_num", main::clear_bonus_num);
    put(out, "main.area_tex_code", main::area_tex_code);
    put(out, "main.bgm_off", main::bgm_off);
    put_array(out, "main.stage_info", main::stage_info);
    put_array(out, "main.disp_info", main::disp_info);
    // Turned to text first, as put takes only bools, ints and strings.
    put(out, "main.nextdaylytime", main::nextdaylytime.format_iso());
    put(out, "main.inter_play_count", main::inter_play_count);
    put(out, "main.inter_disp_type", main::inter_disp_type);
    put(out, "main.fade_time", main::fade_time);
    put(out, "main.fade_on", main::fade_on);
    put(out, "main.now_disp_info", main::now_disp_info);
    put(out, "main.banner_id", main::banner_id);
    put(out, "main.banner_on", main::banner_on);
    put(out, "main.press_on", main::press_on);
    put(out, "main.is_dayly_bonus_get_ok", main::is_dayly_bonus_get_ok);
    put(out, "main.dayly_bonus_next_sec", main::dayly_bonus_next_sec);
    // The screens' own state.
    put(out, "gamemain.game_step", gamemain::game_step);
    put(out, "gamemain.stage_count", gamemain::stage_count);
    put(out, "quill_main.quill_step", quill_main::quill_step);
    put(out, "quill_main.play_num", quill_main::play_num);
    put(out, "quill_main.hint_play_num", quill_main::hint_play_num);
    put(out, "quill_main.restart_count", quill_main::restart_count);
    put(out, "quill_main.disp_scale", quill_main::disp_scale);
    put(out, "title_main.dayly_bonus_step", title_main::dayly_bonus_step);
    put(out, "lv_select.page", lv_select::page);
    put(out, "koukoku.movie_status", koukoku::movie_status);
    put(out, "koukoku.inter_status", koukoku::inter_status);
    put(out, "player_data.save_count", player_data::save_count);
}

}  // namespace quill
