// Stand-in until the settings screen lands: it waits for nothing.
#include "screens/custom_setting.h"
namespace quill {
void custom_setting::custom_init() {}
bool custom_setting::custom_step() { return false; }
void custom_setting::custom_finish() {}
}  // namespace quill
