// se_manager: a sound player. The game has two, made at start-up: main::se plays short
// effects as overlapping one-shots, main::bgm loops music. Sounds are asked for by number;
// the clips are listed in the "se_manager" template. main::bgm_off silences both.
#pragma once

#include <array>

#include "engine/scene/scene.h"

namespace engine {
class audio_clip;
class audio_source;
}  // namespace engine

namespace quill {

class se_manager : public engine::behaviour {
public:
    static constexpr int clip_slots = 11;

    std::array<const engine::audio_clip*, clip_slots> audioClip{};     // music by number
    std::array<const engine::audio_clip*, clip_slots> audioClip_se{};  // effects by number
    int type = 0;                                   // 0 music player, else effects player
    engine::audio_source* audioSource = nullptr;    // the player's one output

    // Spawns a player from the "se_manager" template; none when the template is missing.
    static se_manager* SE_Add(int types);
    // Plays sound number num (an effect as a one-shot, music looping from the start).
    void se_on(int num);
    // Stops the player.
    void se_off();

    // Fills the clip slots from the template's lists.
    void on_create() override;
    // Attaches the audio source.
    void on_start() override;
};

// Plays effect n (a snd:: name) on main::se; nothing for a negative n or without the player.
void play_se(int n);

}  // namespace quill
