// Stand-in until the hint count lands.
#include "shell/main.h"
namespace quill {
void main::get_hint_num(int get_num) { hint_num += get_num; }
void main::use_hint_num() { --hint_num; }
}  // namespace quill
