#include "platform/text/text_module.h"
#include "ui_fixture.h"

namespace ky::test {
namespace {

// The UI with the system's Japanese font installed as the text service.
class UiTextTest : public UiTest {
 protected:
  void SetUp() override {
    text = std::make_unique<TextService>(log);
    if (!text->Open()) GTEST_SKIP() << "no Japanese font (install fonts-ipaexfont-gothic)";
    InstallText(engine, text.get(), nullptr);
  }
  Text& MakeText(const std::string& name, GameObject& parent, const std::string& s, Vec2 size) {
    RectTransform& rt = MakeRect(name, parent, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, size);
    auto* t = rt.gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = 40;
    return *t;
  }
  std::unique_ptr<TextService> text;
};

const char* const kLine = "暗い廊下の先に、古い扉がある。\n鍵がないと開かない。";

TEST_F(UiTextTest, SizeToTextIsStableAndEqualsPureMeasurement) {
  Canvas& canvas = MakeCanvas("Canvas");
  Text& t = MakeText("Box", canvas.gameObject(), kLine, {10, 10});
  auto* fitter = t.gameObject().AddComponent<TextSizeFitter>();
  fitter->SetEnabled(false);
  Start();
  RectTransform& rt = *t.rectTransform();
  // Enable, lay out horizontally then vertically, disable: the text box's way.
  fitter->SetEnabled(true);
  fitter->SetLayoutHorizontal();
  fitter->SetLayoutVertical();
  fitter->SetEnabled(false);
  Vec2 size = rt.rect().size();
  EXPECT_GT(size.x, 0);
  EXPECT_GT(size.y, 0);

  // A separate service over the same font, with no engine, scene or
  // renderer, measures the same box.
  CaptureLog quiet;
  TextService pure(quiet);
  ASSERT_TRUE(pure.Open(text->fontFile()));
  Vec2 measured = pure.Measure(kLine, TextStyle{40, 0, false, 1, TextAlignment::UpperLeft});
  EXPECT_FLOAT_EQ(size.x, measured.x);
  EXPECT_FLOAT_EQ(size.y, pure.Measure(kLine, TextStyle{40, measured.x, true, 1, TextAlignment::UpperLeft}).y);
  EXPECT_EQ(t.layout().lineCount, 2);  // the fitted width holds each line unbroken

  // The same again gives the same size; a disabled fitter leaves the size alone.
  fitter->SetEnabled(true);
  fitter->SetLayoutHorizontal();
  fitter->SetLayoutVertical();
  fitter->SetEnabled(false);
  EXPECT_EQ(rt.rect().size(), size);
  t.text = "あ";
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  EXPECT_EQ(rt.rect().size(), size);
  // While enabled the frame's layout pass keeps fitting.
  fitter->SetEnabled(true);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  EXPECT_LT(rt.rect().width, size.x);
}

TEST_F(UiTextTest, TextSitsInItsRectangleByAlignment) {
  Canvas& canvas = MakeCanvas("Canvas");
  Text& t = MakeText("T", canvas.gameObject(), "あ", {400, 200});
  Start();
  struct Case {
    TextAlignment a;
    float xFraction, yFraction;  // where the text block sits in the free space
  } cases[] = {
      {TextAlignment::UpperLeft, 0, 0},      {TextAlignment::MiddleCenter, 0.5f, 0.5f},
      {TextAlignment::LowerRight, 1, 1},     {TextAlignment::UpperCenter, 0.5f, 0},
  };
  for (const auto& c : cases) {
    t.alignment = c.a;
    const TextLayout& l = t.layout();
    ASSERT_EQ(l.glyphs.size(), 1u);
    Vec2 origin = t.layoutOrigin();
    float freeY = 200 - l.height;
    EXPECT_NEAR(origin.y, 100 - freeY * c.yFraction, 1e-3) << TextAlignmentName(c.a);
    // The glyph's left edge moves across the free width.
    float left = origin.x + l.glyphs[0].min.x;
    const GlyphInfo& g = text->Glyph(U'あ', 40);
    EXPECT_NEAR(left, -200 + g.bearing.x + (400 - g.advance) * c.xFraction, 1.01f) << TextAlignmentName(c.a);
  }
}

TEST_F(UiTextTest, WrapsAtTheRectangleWidthAndTruncates) {
  Canvas& canvas = MakeCanvas("Canvas");
  Text& t = MakeText("T", canvas.gameObject(), "一二三四五六七八九十一二三四五六七八九十", {200, 1000});
  Start();
  int lines = t.layout().lineCount;
  EXPECT_GT(lines, 3);
  t.wrap = false;
  EXPECT_EQ(t.layout().lineCount, 1);
  t.wrap = true;
  t.overflow = VerticalOverflow::Truncate;
  t.rectTransform()->sizeDelta.y = 100;  // room for two lines at 40
  int maxLine = -1;
  for (const auto& g : t.layout().glyphs) maxLine = std::max(maxLine, g.line);
  EXPECT_EQ(maxLine, 1);
}

TEST(UiTextNoService, WithoutATextServiceTextsAreEmpty) {
  CaptureLog log;
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  Engine engine(log, registry);
  InstallUi(engine);
  auto scene = engine.NewScene("S");
  GameObject& o = scene->CreateObject("T");
  o.AddComponent<RectTransform>();
  auto* t = o.AddComponent<Text>();
  t->text = "鍵";
  engine.SetScene(std::move(scene));
  EXPECT_EQ(t->layout().lineCount, 0);
  EXPECT_EQ(t->preferredWidth(), 0);
}

// On a small screen the glyphs are made at the size they are seen, one
// texel to a screen pixel: a glyph made at the canvas size and shrunk by
// the GPU loses its thin strokes ("E" reads "F").
TEST_F(UiTextTest, GlyphsAreMadeAtTheirShownSize) {
  engine.screen = {640, 360};  // a third of the reference size
  Canvas& canvas = MakeCanvas("Canvas");
  Text& t = MakeText("Box", canvas.gameObject(), "Escape END1", {900, 100});
  t.fontSize = 30;
  Start();
  ASSERT_NEAR(canvas.scaleFactor(), 1.0f / 3, 1e-5);
  const TextLayout& l = t.layout();
  ASSERT_FALSE(l.glyphs.empty());
  const float page = static_cast<float>(text->atlas().pageSize());
  for (const GlyphQuad& g : l.glyphs) {
    const float texels = (g.uvMax.y - g.uvMin.y) * page;
    const float pixels = (g.max.y - g.min.y) * canvas.scaleFactor();
    EXPECT_NEAR(texels, pixels, 0.51f) << "glyph " << g.sourceIndex;
  }
  // Laid out in canvas units all the same: about as wide as at full size.
  engine.screen = {1920, 1080};
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  const float wide = t.layout().width;
  engine.screen = {640, 360};
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  EXPECT_NEAR(t.layout().width, wide, wide * 0.08f);
}

// A button's word in a box too narrow for it at its size: best fit lays it
// out smaller on one line instead of breaking it, never below its least
// size; a word that fits keeps its size.
TEST_F(UiTextTest, BestFitShrinksAWordInsteadOfBreakingIt) {
  Canvas& canvas = MakeCanvas("Canvas");
  struct Case {
    const char* word;
    float width, minSize;
    bool shrinks;
  } cases[] = {{"THROW", 120, 10, true}, {"USE", 300, 10, false}, {"THROW", 20, 30, true}};
  std::vector<Text*> texts;
  for (const Case& c : cases) {
    Text& t = MakeText(std::string("Box") + c.word, canvas.gameObject(), c.word, {c.width, 120});
    t.fontSize = 52;
    t.bestFit = true;
    t.minFontSize = c.minSize;
    texts.push_back(&t);
  }
  Start();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Text& t = *texts[i];
    const Case& c = cases[i];
    const TextLayout& l = t.layout();
    if (c.shrinks) {
      EXPECT_LT(t.shownFontSize(), 52) << c.word << " in " << c.width;
      EXPECT_GE(t.shownFontSize(), c.minSize) << c.word;
    } else {
      EXPECT_EQ(t.shownFontSize(), 52) << c.word;
    }
    if (t.shownFontSize() > c.minSize) {
      EXPECT_EQ(l.lineCount, 1) << c.word << " broken in " << c.width;
      EXPECT_LE(l.width, c.width + 0.5f) << c.word;
    }
  }
}

}  // namespace
}  // namespace ky::test
