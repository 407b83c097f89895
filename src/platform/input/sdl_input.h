// SDL events into the game's input: mouse and touch fingers as pointers,
// keyboard and gamepad into the VirtualInput service. Works on events alone
// (tests inject SDL_Event values without opening a window).
#pragma once
#include <map>
#include <set>
#include <vector>

#include "platform/input/pointer.h"
#include "platform/input/virtual_input.h"

union SDL_Event;
struct _SDL_GameController;

namespace ky {

class SdlInput {
 public:
  explicit SdlInput(VirtualInput& input) : input_(input) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Where pointer events go (the UI's event system); none drops them.
  void SetPointerSink(PointerSink sink) { sink_ = std::move(sink); }
  // Window size in SDL's coordinates and the drawable size in pixels; mouse
  // and touch positions are converted to drawable pixels, y up.
  void SetScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // Call at the start of each frame, before the frame's events.
  void BeginFrame() { input_.BeginFrame(); }
  // Handles one event; true when it was an input event.
  bool HandleEvent(const SDL_Event& event);

  // Lets go of everything held (the window lost focus): keys and pad
  // buttons up, the stick centred, every pointer released where it is.
  void ReleaseAll();

  // True when `scancode` is one of the action's keys (the window's own
  // keys: fullscreen, screenshot).
  bool IsKeyFor(InputBindings::Action a, int scancode) const;

  // Fingers down now.
  int touchCount() const { return static_cast<int>(fingers_.size()); }

 private:
  void Emit(PointerEvent::Type type, int id, Vec2 pos, bool touch, bool pressed);
  void UpdateKeyStick();
  void UpdateButtons();
  bool Holds(InputBindings::Action a, bool pad) const;
  Vec2 MouseToScreen(int x, int y) const;

  VirtualInput& input_;
  PointerSink sink_;
  int winW_ = 1280, winH_ = 720, pixW_ = 1280, pixH_ = 720;
  bool mouseDown_ = false;
  std::map<int, Vec2> lastPos_;             // by pointer id
  std::map<long long, int> fingers_;        // SDL finger id -> pointer id
  std::set<int> keys_;                      // scancodes held
  std::set<int> canonicalKeys_;             // the same, the two Shifts as one
  std::set<int> padButtons_;                // SDL_GameControllerButton values held
  Vec2 leftStick_{0}, rightStick_{0};
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace ky
