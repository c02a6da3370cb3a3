// The start and end of a stage's play: the stroke is emptied and the stage music runs while
// the board is up. Kept out of the pure rules because it drives the music player.
#include "puzzle/quill_main.h"
#include "shell/sound_names.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"

namespace quill {

void quill_main::quill_stage_start()
{
    play_reset();
    if (main::bgm) main::bgm->se_on(snd::music);
}

void quill_main::quill_stage_end()
{
    if (main::bgm) main::bgm->se_off();
}

}  // namespace quill
