// Stand-in until the title lands: it waits.
#include "screens/title_main.h"
namespace quill {
void title_main::title_main_init() {}
int title_main::title_main_step() { return 0; }
void title_main::title_main_finish() {}
void title_main::title_rev_init() {}
int title_main::title_rev_step() { return 1; }
void title_main::title_rev_finish() {}
}  // namespace quill
