// The browser's SHARE VIDEO, in the video worker's own program
// (lanehop-video; page/video_worker.js drives it): the last ride's replay
// played on the headless host as `lanehop --headless --input RIDE --video`
// plays it, one frame a call, each frame drawn into the worker's canvas
// (the worker takes the picture from there), and its sixtieth of a second of sound mixed again from the
// run's sound events. The worker has no sound decoder of its own in the
// program: the page decodes the files the sounds need (the browser's
// decoder, at the mix's rate) and gives them before the frame's sound is
// mixed.
//
// The calls (exported to the worker, in this order):
//   lanehop_video_open(replayText)   -> frames of the video, or -1
//   then for every frame:
//     lanehop_video_step()           -> 1, or 0 when it failed
//     lanehop_video_sounds_needed()  -> the files to give, one a line
//     lanehop_video_give_sound(path, interleaved stereo, frames)  for each
//     lanehop_video_mix()            -> the frame's sound, stereo pairs
//   lanehop_video_sound(): the frame's sound; lanehop_video_error(): why
//   the last call failed, one line.
// The game's random source and services are one per program, so one worker
// makes one video.
#pragma once

#include "backend/desktop/game_hooks.h"

namespace desktop {

// The game the calls play (the program's entry sets it before any call).
void setVideoGame(const GameHooks& game);

}  // namespace desktop
