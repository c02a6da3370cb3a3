// The sound players. The "se_manager" template lists the clips by number:
//     music = bgm_00               music 0, 1, ...
//     effects = se_00, se_01, ...  effects 0, 1, ...
// Every sound that reaches the audio source is also written to the trace ("se 3", "bgm 0",
// "bgm stop"), so a headless run shows what a player would have heard.
#include "sound/se_manager.h"

#include <cstdio>
#include <string>

#include "engine/scene/audio.h"
#include "engine/scene/context.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"

namespace quill {

namespace {

// Music is streamed: held whole and decoded, one clip would cost more than every effect.
template <class Slots>
void fill_slots(Slots& slots, const std::vector<std::string>& names, bool is_music)
{
    engine::audio_library& sounds = host::ctx->sounds;
    for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i)
        slots[i] = names[i].empty() ? nullptr : is_music ? sounds.load_music(names[i]) : sounds.load_clip(names[i]);
}

void record(std::string_view what, int n)
{
    if (!host::ctx) return;
    char buf[32];
    const std::size_t len = what.copy(buf, 16);
    const int written = std::snprintf(buf + len, sizeof buf - len, " %d", n);
    host::ctx->trace.record(std::string_view(buf, len + static_cast<std::size_t>(written > 0 ? written : 0)));
}

}  // namespace

se_manager* se_manager::SE_Add(int types)
{
    const engine::prefab* p = host::ctx ? host::ctx->prefabs.load_prefab("se_manager") : nullptr;
    if (!p) {
        log_line("NULL PREFAB:se_manager");
        return nullptr;
    }
    engine::object* o = host::ctx->world.spawn(*p, {0, 0, 0});
    se_manager* player = o ? o->get_behaviour<se_manager>() : nullptr;
    if (!player) return nullptr;
    player->type = types;
    return player;
}

void se_manager::on_create()
{
    const engine::prefab* p = get_owner().get_prefab();
    if (!p || !host::ctx) return;
    fill_slots(audioClip, p->get_list("music"), true);
    fill_slots(audioClip_se, p->get_list("effects"), false);
}

void se_manager::on_start() { audioSource = &get_owner().add_audio_source(); }

void se_manager::se_on(int num)
{
    if (main::bgm_off == 1 || !audioSource) return;
    if (num < 0 || num >= clip_slots) return;  // no such slot: nothing to hear
    const std::size_t slot = static_cast<std::size_t>(num);
    if (!(type != 0 ? audioClip_se[slot] : audioClip[slot])) return;  // an empty slot: nothing to hear
    if (type != 0) {
        audioSource->set_clip(audioClip_se[slot]);
        audioSource->set_loop(false);
        audioSource->play_one_shot(audioClip_se[slot]);
        record("se", num);
    } else {
        audioSource->set_clip(audioClip[slot]);
        audioSource->set_loop(true);
        audioSource->play();
        record("bgm", num);
    }
}

void se_manager::se_off()
{
    if (!audioSource) return;
    audioSource->stop();
    if (type == 0 && host::ctx) host::ctx->trace.record("bgm stop");
}

}  // namespace quill

// ---- main's two common sounds -----------------------------------------------------------
// main declares them with its other shared operations; they live with the players they use.

namespace quill {

void play_se(int n)
{
    if (n >= 0 && main::se) main::se->se_on(n);
}

}  // namespace quill
