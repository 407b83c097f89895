#include "game/story/captions.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/core/access_options.h"
#include "game/story/zarn_localization_script.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/text/string_tables.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
// The longest prefix wins: "creature_run_loop" before "creature_".
constexpr Captions::Kind kKinds[] = {
    {"creature_step", "重い足音"},
    {"creature_walk_loop", "重い足音"},
    {"creature_run_loop", "駆け寄る重い足音"},
    {"creature_breath_close", "荒い息づかい"},
    {"creature_growl", "低いうなり声"},
    {"creature_roar", "咆哮"},
    {"warp", "空気がうねる音"},
    {"door_open", "ドアが開く音"},
    {"door_close", "ドアが閉まる音"},
    {"slide_door", "引き戸が動く音"},
    {"shower_curtain", "カーテンが擦れる音"},
    {"distant_door", "遠くでドアが閉まる音"},
    {"distant_thump", "遠くで重いものが倒れる音"},
    {"distant_drag", "遠くで何かを引きずる音"},
    {"heartbeat", "自分の心臓の音"},
    {"tv_voice", "テレビのくぐもった声"},
    {"tv_scare", "テレビの砂嵐と悲鳴"},
    {"tv_vanish", "ふっと消える音"},
};

// Below this a sound is not heard at all (the last of its taper).
constexpr float kInaudible = 0.02f;
}  // namespace

const Captions::Kind* Captions::KindOf(std::string_view clip) {
  const Kind* best = nullptr;
  for (const Kind& k : kKinds)
    if (clip.starts_with(k.clipPrefix) && (!best || k.clipPrefix.size() > best->clipPrefix.size())) best = &k;
  return best;
}

Captions::Direction Captions::DirectionOf(Vec3 rel) {
  const float flat = std::sqrt(rel.x * rel.x + rel.z * rel.z);
  if (flat < 0.5f && std::abs(rel.y) < 0.5f) return Direction::None;
  // Steeply overhead: above, whichever way the player faces.
  if (rel.y > 1.5f && rel.y > flat) return Direction::Above;
  if (flat < 0.5f) return Direction::None;
  const float ahead = rel.z / flat;  // cos of the angle from the view
  if (ahead >= 0.7071f) return Direction::None;
  if (ahead <= -0.7071f) return Direction::Behind;
  return rel.x > 0 ? Direction::Right : Direction::Left;
}

float Captions::OpacityFor(float loudness) const {
  if (loudness >= 1) return 1;
  if (loudness < kInaudible) return 0;
  // Heard as sound is: by its level, so halving the distance counts alike
  // near and far. From full at 1 to the faintest at the edge of hearing.
  const float k = std::clamp(std::log10(loudness) / std::log10(kInaudible), 0.f, 1.f);
  return 1 + (faintest - 1) * k;
}

std::string Captions::LineText(std::string_view key, Direction d) {
  std::string what = ZarnLocalizationScript::GetText(key);
  const char* format = nullptr;
  switch (d) {
    case Direction::Left: format = "← {0}"; break;
    case Direction::Right: format = "{0} →"; break;
    case Direction::Behind: format = "↓ {0}（背後）"; break;
    case Direction::Above: format = "↑ {0}（頭上）"; break;
    default: return what;
  }
  std::string line = ZarnLocalizationScript::GetText(format);
  const std::size_t at = line.find("{0}");
  if (at == std::string::npos) return what;
  line.replace(at, 3, what);
  return line;
}

void Captions::Hear(const Kind& kind, const AudioSource& source, Direction d, float loudness) {
  Line* at = nullptr;
  for (Line& l : lines_)
    if (l.kind == &kind && l.source == &source) {
      at = &l;
      break;
    }
  if (!at) {
    for (Line& l : lines_)
      if (!l.kind) {
        at = &l;
        break;
      }
  }
  if (!at) {
    // Every line in use: the one nearest its end makes room, unless it is
    // sounding and louder than the newcomer.
    at = &*std::min_element(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
      if (a.heard != b.heard) return !a.heard;
      return a.heard ? a.loudness < b.loudness : a.left < b.left;
    });
    if (at->heard && at->loudness >= loudness) return;
  }
  if (at->kind != &kind || at->source != &source) {
    *at = Line{};
    at->kind = &kind;
    at->source = &source;
    at->order = nextOrder_++;
  }
  // Two voices of one source in one frame: the louder one says where.
  if (at->heard && at->loudness >= loudness) return;
  at->direction = d;
  at->loudness = loudness;
  at->left = hold;
  at->heard = true;
}

void Captions::OnFrame() {
  if (!CaptionsOn(engine().Service<PrefsStore>()) ||
      std::any_of(hideWhileShown.begin(), hideWhileShown.end(),
                  [](const GameObject* o) { return o && o->activeInHierarchy(); })) {
    HideAll();
    return;
  }
  const float dt = engine().clock().deltaTime;
  for (Line& l : lines_) l.heard = false;

  if (const AudioSystem* sys = scene().GetSystem<AudioSystem>()) {
    Vec3 lp{0};
    Quat lr{1, 0, 0, 0};
    sys->ListenerPose(lp, lr);
    const Quat toListener = glm::inverse(lr);
    for (const AudioSource* s : sys->sources()) {
      s->ForEachSounding([&](const AudioClip& clip, float scale) {
        const Kind* kind = KindOf(clip.name());
        if (!kind) return;
        const float blend = Clamp01(s->spatialBlend);
        Direction d = Direction::None;
        float loud = 1;
        if (blend > 0) {
          const Vec3 rel = toListener * (s->transform().position() - lp);
          d = DirectionOf(rel);
          loud = 1 + (DistanceAttenuation(glm::length(rel), s->minDistance, s->maxDistance) - 1) * blend;
        }
        // A one-shot played softer than full (a heartbeat far from fear)
        // reads fainter too.
        loud *= Clamp01(scale);
        if (loud < kInaudible) return;
        Hear(*kind, *s, d, loud);
      });
    }
  }
  for (Line& l : lines_) {
    if (!l.kind || l.heard) continue;
    l.left -= dt;
    if (l.left <= 0) l = Line{};
  }
  Show();
}

void Captions::HideAll() {
  for (Line& l : lines_) l = Line{};
  for (Image* r : rows)
    if (r && r->gameObject().activeSelf()) r->gameObject().SetActive(false);
}

void Captions::Show() {
  std::array<const Line*, kMaxLines> order{};
  std::size_t n = 0;
  for (const Line& l : lines_)
    if (l.kind) order[n++] = &l;
  // At most six: an insertion sort, oldest first.
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t j = i; j > 0 && order[j]->order < order[j - 1]->order; --j) std::swap(order[j], order[j - 1]);
  // How many rows fit under the ceiling at this size: each row's top, as
  // it would stand, below the ceiling's bottom on the screen.
  const int size = CaptionSize(engine().Service<PrefsStore>());
  const float fontSize = fontSizes.empty() ? 40.f : fontSizes[static_cast<std::size_t>(std::min<int>(size, static_cast<int>(fontSizes.size()) - 1))];
  const float rowHeight = fontSize * 1.35f + padding * 0.5f;
  const float step = rowHeight + 4;
  const Vec2 base = !rows.empty() && rows[0] ? rows[0]->rectTransform()->anchoredPosition : Vec2{0, 0};
  std::size_t fit = rows.size();
  if (ceiling && !rows.empty() && rows[0]) {
    Vec3 c[4], r[4];
    ceiling->GetWorldCorners(c);
    RectTransform* lowest = rows[0]->rectTransform();
    const Vec2 keepSize = lowest->sizeDelta;
    lowest->sizeDelta = Vec2{keepSize.x, rowHeight};
    lowest->GetWorldCorners(r);
    lowest->sizeDelta = keepSize;
    // Canvas units to screen pixels, from the row's own height.
    const float scale = (r[1].y - r[0].y) / std::max(rowHeight, 1.f);
    fit = 0;
    while (fit < rows.size() && r[1].y + scale * step * static_cast<float>(fit) < c[0].y) ++fit;
  }
  const std::size_t shownRows = std::min(n, fit);
  // The newest lines when there are more than rows; the oldest of them on top.
  const std::size_t first = n - shownRows;
  shown_.resize(rows.size());

  const StringTables* tables = engine().Service<StringTables>();
  const int language = tables && tables->language() == Language::English ? 1 : 0;

  for (std::size_t r = 0; r < rows.size(); ++r) {
    Image* row = rows[r];
    if (!row) continue;
    // Row 0 is the lowest: it holds the newest line.
    const bool on = r < shownRows;
    if (row->gameObject().activeSelf() != on) row->gameObject().SetActive(on);
    if (!on) continue;
    const Line& l = *order[first + shownRows - 1 - r];
    Text* text = row->gameObject().childCount() > 0 ? row->gameObject().child(0)->GetComponent<Text>() : nullptr;
    RowShown& was = shown_[r];
    if (text && (was.kind != l.kind || was.direction != l.direction || was.size != size || was.language != language)) {
      text->text = LineText(l.kind->key, l.direction);
      text->fontSize = fontSize;
      was = RowShown{l.kind, l.direction, size, language};
      RectTransform* rt = row->rectTransform();
      rt->sizeDelta = Vec2{std::min(text->preferredWidth() + 2 * padding, maxWidth), rowHeight};
    }
    float a = OpacityFor(l.loudness);
    if (!l.heard && l.left < fadeTime && fadeTime > 0) a *= std::max(l.left, 0.f) / fadeTime;
    if (text) text->color.a = a;
    row->color.a = 0.6f * a;
    row->rectTransform()->anchoredPosition = Vec2{base.x, base.y + step * static_cast<float>(r)};
  }
}

}  // namespace ky
