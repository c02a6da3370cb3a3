// Every sound the game plays, in one list, by the number under which the "se_manager"
// template lists its clip (effects = se_00, se_01 ...; music = bgm_00 ...). One number often
// serves several moments; the names say which. The code names sounds only through these
// (snd::press), so the moments that share a clip can be read off this page.
//
// To add a sound: make the clip in tools/art, list it in the template, add its name here.
#pragma once

namespace quill::snd {

// ---- Effects, played on main::se --------------------------------------------------------
constexpr int press = 0;       // a button pressed; the zoom mode on; one zoom step
constexpr int cancel = 1;      // a screen closed; back to the title; the zoom mode off
constexpr int point = 2;       // the stroke's start point taken; a move starts to grow
constexpr int last_move = 3;   // the move that brings the stroke to the answer's length
constexpr int refused = 4;     // no hint to give
constexpr int undo = 5;        // a move undone; the stroke restarted
constexpr int fanfare = 6;     // the result shows; the present's video was watched
constexpr int box_open = 7;    // a bonus box opens (the result's, the title's present)

// ---- Music, played on main::bgm ---------------------------------------------------------
constexpr int music = 0;       // the title's and the stages' music

}  // namespace quill::snd
