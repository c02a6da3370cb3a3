// Stand-in until the stage select lands: it leaves at once.
#include "screens/lv_select.h"
namespace quill {
void lv_select::lv_select_init() {}
bool lv_select::lv_select_step() { return true; }
void lv_select::lv_select_finish() {}
}  // namespace quill
