// Captions: the sounds that tell the player something, written on the
// screen for those who cannot hear them (or play with the sound down).
//
// Every frame, while captions are on (the "captions" option), Captions looks
// at what each live audio source plays now. A clip of a known kind (the
// creature's steps, breath, growl, roar and warp; doors; the distant noises;
// the heartbeat; the TV) gives a caption line: the kind's text, in the
// selected language, with a marker of where the sound comes from relative
// to the player's view (left, right, behind, above; none ahead or for a sound
// without a place), and a strength that fades with the distance the sound
// carries over: a sound at the edge of hearing is a faint line. One source's
// kind is one line however often it sounds; a line outlives its sound by
// `hold` seconds, fading out over the last `fadeTime` of them, so a single
// step can be read. The rows show the lines oldest at the top; with more
// lines than rows, the one closest to ending gives way.
//
// The captions do not follow the sound levels: a player who turned the
// effects down still reads what they would have heard.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class AudioSource;
class Image;
class RectTransform;
class Text;

class Captions : public Component {
 public:
  enum class Direction { None, Left, Right, Behind, Above };

  // What a clip says, by the start of its name.
  struct Kind {
    std::string_view clipPrefix;
    std::string_view key;  // the caption's text (a string-table key)
  };
  // The kind of a clip by its name; nullptr for a clip nobody needs to read.
  static const Kind* KindOf(std::string_view clip);
  // Where a sound at `rel` (listener space: x right, y up, z forward) comes
  // from; None within half a unit of the listener.
  static Direction DirectionOf(Vec3 rel);
  // A caption's opacity for a sound heard at `loudness` (1 close by, 0 gone).
  float OpacityFor(float loudness) const;
  // The text of a line: the kind's text in the selected language with its
  // direction marker.
  static std::string LineText(std::string_view key, Direction d);

  // ---- scene-set ----
  // The rows, lowest first: each an image (the line's backing) with a Text
  // child. The rows stack upward from the first one's place.
  std::vector<Image*> rows;
  std::vector<float> fontSizes{34, 44, 56};  // small, medium, large
  float hold = 1.5f;
  float fadeTime = 0.5f;
  float faintest = 0.35f;  // the opacity of a sound at the edge of hearing
  float padding = 16;      // around the text in its backing
  // The widest a line's backing may be: a longer text is set smaller, so a
  // line never reaches the controls beside the band it is shown in.
  float maxWidth = 600;
  // While one of these is shown (a text box, the game over, a menu), no
  // caption is: they would lie over its text.
  std::vector<GameObject*> hideWhileShown;
  // The rows stay below this rectangle (the crosshair): on a short screen
  // or at the large size fewer rows are used, the newest lines kept.
  RectTransform* ceiling = nullptr;

  // ---- state (read by tests) ----
  struct Line {
    const Kind* kind = nullptr;
    const AudioSource* source = nullptr;
    Direction direction = Direction::None;
    float loudness = 0;
    float left = 0;           // seconds until it is gone
    std::uint64_t order = 0;  // when it first showed
    bool heard = false;       // sounding this frame
  };
  static constexpr std::size_t kMaxLines = 6;
  const std::array<Line, kMaxLines>& lines() const { return lines_; }

  void OnFrame() override;

 private:
  void Hear(const Kind& kind, const AudioSource& source, Direction d, float loudness);
  void Show();
  void HideAll();

  std::array<Line, kMaxLines> lines_{};
  std::uint64_t nextOrder_ = 1;
  // What each row shows, so its text is laid out again only when it changes.
  struct RowShown {
    const Kind* kind = nullptr;
    Direction direction = Direction::None;
    int size = -1;
    int language = -1;
  };
  std::vector<RowShown> shown_;
};

}  // namespace ky
