// The browser page's view of the running game: a small status hook the page
// (and the browser test) reads, since a test that asserts movement should not
// have to read pixels. Only the browser build exports it; the desktop keeps
// the plain function for its tests.
#pragma once
#include <string>

namespace ky {

class App;

// The state the page can read: frames drawn, simulated time, the scene, the
// language of the texts ("ja"/"en"), in a run's scene whether it is in play
// (the world not paused), the player's position and heading and the view's
// pitch, as one JSON object.
std::string WebStatusJson(App& app, long framesDrawn);

// Where the UI object at `path` (e.g. "Story/Skip") is on the screen:
// {"rect":[left,top,right,bottom],"visible":bool}, in drawable pixels from
// the top-left corner, visible when it is active in the scene; "null" when
// the scene has no such object or it has no rectangle. Lets the test tap a control
// wherever the layout puts it.
std::string WebRectJson(App& app, const std::string& path);

// The app the exported hooks report on (the browser's main sets it once).
void SetWebStatusApp(App* app);

// In the browser the game's files arrive in parts: a scene switch waits
// until the page says every part is in (the page shows a progress bar, or a
// retry control after a network error, meanwhile). Does nothing on the desktop.
void InstallWebSceneGate(App& app);

}  // namespace ky
