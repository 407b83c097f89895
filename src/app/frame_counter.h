// The frame counter: frames per second and the frame time (mean and worst
// of the last half second) in a corner of the screen, over everything.
// F2 (the "frames" button) switches it on the desktop; elsewhere the saved
// setting "frameCounter" (1 = shown) does, and F2 saves what it switched.
#pragma once

namespace ky {

class Engine;

// Adds the frame counter to every new scene.
void InstallFrameCounter(Engine& engine);

// The text the counter shows for `frames` frames over `seconds` with the
// longest frame `worstSeconds`, e.g. "60 fps  16.7 ms (max 18.2)".
void FormatFrameCounter(char* out, int size, int frames, double seconds, double worstSeconds);

}  // namespace ky
