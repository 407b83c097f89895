/*
 * Checks that scene JSON turns into the right tree of objects and components, and that input
 * breaking a rule comes back as an error saying where the trouble is. Tests on the fixture hand
 * JSON text to the loader and, when it loads, move the resulting scene into the engine before
 * looking objects up by path or copying them. The file tests write real files to a temporary
 * folder, install the loader on it and load scenes by name, which brings in includes and path
 * checks. Component types have to be registered before a text that uses them is loaded, since the
 * registry maps the names in the JSON to C++ members.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/scene/scene_loader.h"
#include "testutil/temp_dir.h"

namespace ky {
namespace {

// Holds fields of many kinds the loader can fill, and operations taking nothing, an integer, a
// float and a string. The operations write what they receive into members, so a test can invoke an
// event on one Probe and read the effect on another.
class Probe : public Component {
 public:
  int count = 0;
  // The default differs from the 3 that the Lamp template sets, so a merge test can tell an
  // inherited value from an untouched one.
  float speed = 1;
  bool flag = false;
  std::string label;
  Vec3 offset{0};
  Color tint;
  std::vector<GameObject*> points;
  GameObject* target = nullptr;
  Probe* partner = nullptr;
  Event onUse;
  FloatEvent onValue;
  int received = 0;
  float lastValue = 0;
  std::string lastText;
  void Use() { ++received; }
  // Adds to the same member that the JSON field "count" fills, so the result depends on the loaded
  // value: B leaves "count" out, starts at 0 and reads 7 after one call with 7.
  void AddCount(int n) { count += n; }
  void SetValue(float v) { lastValue = v; }
  void Say(const std::string& s) { lastText = s; }
};

// Has no fields. It serves as the wrong type for a reference that wants a Probe, and as a
// component that a template lacks and its use adds.
class Other : public Component {};

// Gives each test its own log, registry and engine, so a type registered inside one test, such as
// Counted or Kind, does not exist in the next.
class SceneLoaderTest : public testing::Test {
 protected:
  // The strings are the keys the JSON uses and are matched exactly: "sped" is reported as an
  // unknown field rather than taken for "speed".
  void SetUp() override {
    registry.Register<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("points", &Probe::points)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("onUse", &Probe::onUse)
        .Field("onValue", &Probe::onValue)
        .Op("Use", &Probe::Use)
        .Op("AddCount", &Probe::AddCount)
        .Op("SetValue", &Probe::SetValue)
        .Op("Say", &Probe::Say);
    registry.Register<Other>("Other");
  }
  // Parses text directly, without touching the disk. The last argument is only a label here, the
  // file name that error messages start with. The scene in the result is not yet the engine's;
  // tests that go on to use it move it into SetScene.
  Result<std::unique_ptr<Scene>> Load(const std::string& text) {
    return LoadSceneText(engine, text, "Test", "scenes/Test.json");
  }

  // Declaration order matters: the engine is constructed from the log and the registry, so both
  // come before it. Members are destroyed in reverse, so the engine also goes first.
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
};

// Loads one scene that uses many features at once. A refers to its own children and to B, which
// comes later in the text, so references can only be resolved once the objects they name exist.
TEST_F(SceneLoaderTest, LoadsObjectsFieldsReferencesAndBindings) {
  auto r = Load(R"({
    "objects": [
      {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "count": 4, "speed": 2.5, "flag": true, "label": "鍵",
                       "offset": [1, 0, -1], "tint": "#ff000080", "points": ["A/P0", "A/P1"],
                       "target": "B", "partner": "B",
                       "onUse": [{"target": "B", "component": "Probe", "op": "AddCount", "arg": 7},
                                 {"target": "B", "component": "Probe", "op": "Say", "arg": "はい"}],
                       "onValue": [{"target": "B", "component": "Probe", "op": "SetValue"}]}],
       "children": [{"name": "P0"}, {"name": "P1", "active": false}]},
      {"name": "B", "components": [{"type": "Probe", "enabled": false}]}
    ]})");
  // An ASSERT leaves the test on failure, so the value below is taken only from a load that
  // succeeded.
  ASSERT_TRUE(r.ok()) << r.error();
  // The move hands the scene to the engine and leaves the result's pointer empty; from here on the
  // scene is reached through the returned reference.
  Scene& s = engine.SetScene(std::move(r.value()));
  GameObject* a = s.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->layer(), 3);
  // A turn of 90 degrees about Y carries the forward axis from +Z to +X, so x becomes 1. The
  // tolerance absorbs the rounding of the rotation maths.
  EXPECT_NEAR(a->transform().forward().x, 1.0f, 1e-5f);
  auto* p = a->GetComponent<Probe>();
  EXPECT_EQ(p->count, 4);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "鍵");
  EXPECT_EQ(p->offset, Vec3(1, 0, -1));
  // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(p->tint.a, 128.0f / 255, 1e-6f);
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[1], s.Find("A/P1"));
  // Find reaches inactive objects too, otherwise this lookup would return null.
  EXPECT_FALSE(s.Find("A/P1")->activeSelf());
  Probe* b = s.Find("B")->GetComponent<Probe>();
  EXPECT_EQ(p->partner, b);
  EXPECT_FALSE(b->enabled());
  // Both bindings of onUse run on this one call: AddCount takes B's count from 0 to 7 and Say
  // stores the text. B's Probe is disabled, which does not stop bound operations.
  p->onUse.Invoke();
  EXPECT_EQ(b->count, 7);
  EXPECT_EQ(b->lastText, "はい");
  // This binding has no "arg" in the JSON; the operation gets the value passed to Invoke.
  p->onValue.Invoke(0.25f);
  EXPECT_FLOAT_EQ(b->lastValue, 0.25f);
}

// One bad scene: a label for failure output, the JSON, and a piece of text the error has to
// contain.
struct ErrorCase {
  const char* what;
  const char* text;
  const char* expected;  // every error names the file
};

// Objects are named by their slash-joined path, and one that comes from a template by its path in
// the scene, as in 'K/C'. Some numbers are picked to catch a careless conversion: 4294967299 is
// 2^32 + 3 and would become the valid layer 3 if cut to 32 bits before the range check, and 1e300
// fits a double but not a float. An argument of 3e9 is above 2147483647 and gets the same message
// as a missing one.
TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndField) {
  const ErrorCase cases[] = {
      {"unknown component", R"({"objects": [{"name": "R", "children": [{"name": "K", "components": [{"type": "Nope"}]}]}]})",
       "scenes/Test.json: object 'R/K': component 'Nope': unknown component type"},
      {"unknown field", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "sped": 1}]}]})",
       "scenes/Test.json: object 'K': component 'Probe': field 'sped': unknown field"},
      {"wrong type", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "count": "three"}]}]})",
       "object 'K': component 'Probe': field 'count': expected an integer"},
      {"fraction for integer", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "count": 1.5}]}]})",
       "field 'count': expected an integer"},
      {"dangling reference", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "target": "Gone/X"}]}]})",
       "object 'K': component 'Probe': field 'target': no object at path 'Gone/X'"},
      {"component reference to wrong type", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "partner": "O"}]}, {"name": "O", "components": [{"type": "Other"}]}]})",
       "field 'partner': object 'O' has no Probe component"},
      {"dangling array element", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "points": ["K", "Z"]}]}]})",
       "field 'points': [1]: no object at path 'Z'"},
      {"unknown bound operation", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "onUse": [{"target": "K", "component": "Probe", "op": "Fly"}]}]}]})",
       "object 'K': component 'Probe': field 'onUse': [0]: component type 'Probe' has no bindable operation 'Fly'"},
      {"bound operation missing its argument", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "onUse": [{"target": "K", "component": "Probe", "op": "AddCount"}]}]}]})",
       "field 'onUse': [0]: operation 'AddCount' needs an integer 'arg'"},
      {"unknown object key", R"({"objects": [{"name": "K", "positon": [0, 0, 0]}]})",
       "object 'K': field 'positon': unknown object field"},
      {"missing name", R"({"objects": [{"components": []}]})", "object '?': field 'name': required string"},
      {"unknown template", R"({"objects": [{"name": "K", "use": "Lamp"}]})", "object 'K': field 'use': no template named 'Lamp'"},
      {"bad layer", R"({"objects": [{"name": "K", "layer": 40}]})", "object 'K': field 'layer': expected an integer 0-31"},
      {"no objects", R"({"object": []})", "scenes/Test.json: field 'object': unknown top-level field"},
      {"malformed JSON", "{\"objects\": [\n  {\"name\": \"K\",,}\n]}", "scenes/Test.json:2:"},
      // Damage and hostile files: each is a load error, never a crash, a
      // hang, undefined behaviour or memory without bound.
      {"number beyond a double", "{\"objects\": [\n {\"name\": \"K\", \"position\": [1e999, 0, 0]}]}",
       "scenes/Test.json:2:"},
      {"number beyond a float", "{\"objects\": [\n {\"name\": \"K\", \"position\": [1e300, 0, 0]}]}",
       "scenes/Test.json:2:"},
      {"integer field out of range", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "count": 1e12}]}]})",
       "object 'K': component 'Probe': field 'count': expected an integer from -2147483648 to 2147483647"},
      {"integer field far out of range", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "count": -1e30}]}]})",
       "field 'count': expected an integer from"},
      {"bound argument out of range", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "onUse": [{"target": "K", "component": "Probe", "op": "AddCount", "arg": 3e9}]}]}]})",
       "field 'onUse': [0]: operation 'AddCount' needs an integer 'arg'"},
      {"layer beyond 32 bits", R"({"objects": [{"name": "K", "layer": 4294967299}]})",
       "object 'K': field 'layer': expected an integer 0-31"},
      {"template containing itself", R"({"templates": {"T": {"name": "T", "children": [{"name": "C", "use": "T"}]}},
          "objects": [{"name": "K", "use": "T"}]})",
       "object 'K/C': field 'use': template 'T' contains itself"},
      {"templates using each other", R"({"templates": {"A": {"name": "A", "use": "B"}, "B": {"name": "B", "use": "A"}},
          "objects": [{"name": "K", "use": "A"}]})",
       "object 'K': field 'use': template 'A' uses itself"},
      {"children not an array", R"({"objects": [{"name": "K", "children": {"name": "C"}}]})",
       "object 'K': field 'children': expected an array"},
      // Values a float holds but physics and navigation cannot: the world
      // ends 100 km from the origin.
      {"position far away", R"({"objects": [{"name": "K", "position": [1e13, 1e13, 1e13]}]})",
       "object 'K': field 'position': number 1e+13 is beyond the world's bound"},
      {"scale beyond the world", R"({"objects": [{"name": "K", "scale": [1, 2e5, 1]}]})",
       "object 'K': field 'scale': number 200000 is beyond the world's bound"},
      {"vector field beyond the world", R"({"objects": [{"name": "K", "components": [{"type": "Probe", "offset": [-3e38, 0, 0]}]}]})",
       "object 'K': component 'Probe': field 'offset': number -3e+38 is beyond the world's bound"},
  };
  for (const auto& c : cases) {
    // Adds the case's label to any failure reported in this pass of the loop, as the checks are
    // the same lines for all cases.
    SCOPED_TRACE(c.what);
    auto r = Load(c.text);
    // Ends the whole test, not just this case: calling error() below needs a result that failed.
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // message begins with the file name.
    EXPECT_EQ(r.error().rfind("scenes/Test.json", 0), 0u) << r.error();
  }
}

// Ten templates of ten copies each ask for ten billion objects in a file
// of a kilobyte; the load stops at its object limit instead.
TEST_F(SceneLoaderTest, TemplatesCannotMultiplyObjectsWithoutBound) {
  // T0 is a single object, and each later template is one object with ten children using the
  // template before it. The sizes run 1, 11, 111, 1111, 11111, 111111, so the limit of 100000 is
  // already passed by the size of T5, long before T10 is complete.
  std::string templates = R"("T0": {"name": "x"})";
  for (int level = 1; level <= 10; ++level) {
    std::string children;
    for (int i = 0; i < 10; ++i)
      children += std::string(i ? ", " : "") + "{\"name\": \"c" + std::to_string(i) + "\", \"use\": \"T" +
                  std::to_string(level - 1) + "\"}";
    // The comma goes in front because T0 is already in the string.
    templates += ", \"T" + std::to_string(level) + "\": {\"name\": \"x\", \"children\": [" + children + "]}";
  }
  auto r = Load("{\"templates\": {" + templates + "}, \"objects\": [{\"name\": \"K\", \"use\": \"T10\"}]}");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("more than 100000 objects"), std::string::npos) << r.error();
}

// Deep trees: JSON nesting and object nesting have limits, and a tree within
// them loads (and copies) with every level in place.
TEST_F(SceneLoaderTest, NestingIsLimitedAndDeepTreesWithinTheLimitCopy) {
  // Builds a single line of nested objects, all named "n". The closing text is collected innermost
  // first: the first "}" ends the deepest object, and each following "]}" ends a children array
  // and the parent that holds it. A depth of 2 therefore closes with "}]}".
  auto chain = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"n\"";
      close += i ? "]}" : "}";
    }
    return "{\"objects\": [" + open + close + "]}";
  };
  // One level past the limit; the chain of 64 further down is the largest that loads, so the two
  // calls pin both sides of the boundary.
  auto deep = Load(chain(65));
  ASSERT_FALSE(deep.ok());
  EXPECT_NE(deep.error().find("nest more than 64 levels"), std::string::npos) << deep.error();
  // Here the brackets of a single value nest, not objects. The text must be refused by a depth
  // limit and not by running out of stack, and the check matches only the words both nesting
  // messages share.
  auto json = Load("{\"objects\": [{\"name\": \"K\", \"position\": " + std::string(100000, '[') +
                   std::string(100000, ']') + "}]}");
  ASSERT_FALSE(json.ok());
  EXPECT_NE(json.error().find("nest more than"), std::string::npos) << json.error();

  auto ok = Load(chain(64));
  ASSERT_TRUE(ok.ok()) << ok.error();
  Scene& s = engine.SetScene(std::move(ok.value()));
  // Starts with one name and appends 63 more, which gives the path of the 64th and deepest object.
  std::string path = "n";
  for (int i = 1; i < 64; ++i) path += "/n";
  ASSERT_NE(s.Find(path), nullptr);
  // The source starts at level 2, so it spans 63 objects. Placed under the root, beside the
  // original, the copy again ends at level 64.
  GameObject* copy = s.Instantiate(*s.Find("n/n"), s.Find("n"));
  ASSERT_NE(copy, nullptr);
  int levels = 0;
  // Follows first children until child(0) gives null at the leaf, counting the copied levels.
  for (GameObject* o = copy; o; o = o->child(0))
    ++levels;
  EXPECT_EQ(levels, 63);
}

// A copy of an object built from templates has the template's children and
// its own, with the merged component values.
TEST_F(SceneLoaderTest, InstantiateCopiesTemplatedSubtrees) {
  // L gets B from the Lamp template, which itself uses Bulb, and adds Shade of its own, so the
  // copy has to hold children from both sources.
  auto r = Load(R"({
    "templates": {"Bulb": {"name": "Bulb", "components": [{"type": "Probe", "count": 7}]},
                  "Lamp": {"name": "Lamp", "children": [{"name": "B", "use": "Bulb"}]}},
    "objects": [{"name": "L", "use": "Lamp", "children": [{"name": "Shade", "use": "Bulb"}]}, {"name": "Shelf"}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  Scene& s = engine.SetScene(std::move(r.value()));
  GameObject* copy = s.Instantiate(*s.Find("L"), s.Find("Shelf"));
  // The last log line is printed on failure to show why the copy was refused; the empty check is
  // needed because back() on an empty vector is undefined.
  ASSERT_NE(copy, nullptr) << (log.lines.empty() ? "" : log.lines.back());
  ASSERT_NE(s.Find("Shelf/L/B"), nullptr);
  ASSERT_NE(s.Find("Shelf/L/Shade"), nullptr);
  EXPECT_EQ(s.Find("Shelf/L/Shade")->GetComponent<Probe>()->count, 7);
  // Shelf already has a child named L at this point, so a repeated name among siblings does not
  // block a copy.
  EXPECT_NE(s.Instantiate(*copy, s.Find("Shelf")), nullptr) << "a copy can be copied again";
}

// A mesh's segment count sizes its vertex arrays: a huge one is refused.
TEST(SceneLimits, MeshSegmentsHaveALimit) {
  CaptureLog log;
  ComponentRegistry registry;
  RegisterGeometryComponents(registry);
  Engine engine(log, registry);
  // The argument is pasted in as raw JSON, so "24" arrives as a number and not as a string.
  auto mesh = [&](const char* segments) {
    return LoadSceneText(engine,
                         std::string(R"({"objects": [{"name": "Ball", "components": [{"type": "MeshShape", )") +
                             R"("primitive": "sphere", "segments": )" + segments + "}]}]}",
                         "Test", "scenes/Test.json");
  };
  EXPECT_TRUE(mesh("24").ok());
  // One value far above the upper bound, one just below the lower bound of 3, and one negative,
  // all answered with the same range message.
  for (const char* bad : {"100000000", "2", "-5"}) {
    auto r = mesh(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.error().find("object 'Ball': component 'MeshShape': field 'segments': expected a value from 3 to 256"),
              std::string::npos)
        << r.error();
  }
}

class Counted : public Component {
 public:
  std::vector<GameObject*> points;
};

TEST_F(SceneLoaderTest, RequiredCountIsChecked) {
  // Count applies to the field named just before it and demands exactly that many entries, which
  // also makes the field required. Repeated entries each count: "K" twice is reported as 2 found,
  // not 1.
  registry.Register<Counted>("Counted").Field("points", &Counted::points).Count(3);
  auto missing = Load(R"({"objects": [{"name": "K", "components": [{"type": "Counted"}]}]})");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("field 'points': required"), std::string::npos) << missing.error();
  auto shorter = Load(R"({"objects": [{"name": "K", "components": [{"type": "Counted", "points": ["K", "K"]}]}]})");
  ASSERT_FALSE(shorter.ok());
  EXPECT_NE(shorter.error().find("expected exactly 3 entries, found 2"), std::string::npos) << shorter.error();
}

class Follower : public Component {
 public:
  GameObject* leader = nullptr;
};

// A reference a component cannot work without fails the load, left out or
// left null, naming the object and the field; set, it loads.
TEST_F(SceneLoaderTest, ARequiredReferenceMustBeSet) {
  // Without Required a missing reference is no error: the first test's B leaves out "target" and
  // "partner" and still loads.
  registry.Register<Follower>("Follower").Field("leader", &Follower::leader).Required();
  struct Case {
    const char* component;
    bool loads;
  };
  // Leaving the field out and writing null must give the same error. In the case that loads, K
  // names itself, so a reference to the component's own object counts as set.
  for (const Case& c : {Case{R"({"type": "Follower"})", false}, Case{R"({"type": "Follower", "leader": null})", false},
                        Case{R"({"type": "Follower", "leader": "K"})", true}}) {
    auto r = Load(std::string(R"({"objects": [{"name": "K", "components": [)") + c.component + "]}]}");
    EXPECT_EQ(r.ok(), c.loads) << c.component;
    if (!r.ok()) {
      EXPECT_NE(r.error().find("object 'K': component 'Follower': field 'leader': required"), std::string::npos)
          << r.error();
    }
  }
}

// A use's component is merged with the template's component of the same type, field by field; a
// type the template lacks is added. The name comes from the use, while the tag it leaves out comes
// from the template.
TEST_F(SceneLoaderTest, TemplatesMergeComponentsAndAppendChildren) {
  auto r = Load(R"({
    "templates": {"Lamp": {"name": "Lamp", "tag": "Light", "components": [{"type": "Probe", "count": 1, "speed": 3}],
                            "children": [{"name": "Bulb"}]}},
    "objects": [{"name": "L1", "use": "Lamp", "components": [{"type": "Probe", "count": 5}, {"type": "Other"}],
                 "children": [{"name": "Shade"}]}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  Scene& s = engine.SetScene(std::move(r.value()));
  GameObject* l = s.Find("L1");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->tag(), "Light");
  EXPECT_EQ(l->GetComponent<Probe>()->count, 5);
  // The use sets only "count", so 3 has to come from the template; replacing the whole component
  // would have left the default of 1.
  EXPECT_FLOAT_EQ(l->GetComponent<Probe>()->speed, 3);
  EXPECT_NE(l->GetComponent<Other>(), nullptr);
  EXPECT_NE(s.Find("L1/Bulb"), nullptr);
  EXPECT_NE(s.Find("L1/Shade"), nullptr);
}

// Its field "type" has the same name as the JSON key that normally names the component.
class Kind : public Component {
 public:
  std::string type;
  int size = 0;
};

// When an entry has "component", that key names the component and "type" is read as an ordinary
// field. Without it, "type" names the component and the field of that name cannot be set in that
// entry. Template and use may be written in different forms and still merge.
TEST_F(SceneLoaderTest, AFieldCalledTypeIsReadWhenTheEntryNamesItsComponent) {
  registry.Register<Kind>("Kind").Field("type", &Kind::type).Field("size", &Kind::size);
  auto r = Load(R"({
    "templates": {"Small": {"name": "Small", "components": [{"type": "Kind", "size": 1}]},
                  "Ring": {"name": "Ring", "components": [{"component": "Kind", "type": "ukiwa", "size": 2}]}},
    "objects": [
      {"name": "A", "components": [{"component": "Kind", "type": "candy", "size": 3}]},
      {"name": "B", "use": "Small", "components": [{"component": "Kind", "type": "battery"}]},
      {"name": "C", "use": "Ring", "components": [{"type": "Kind", "size": 4}]},
      {"name": "D", "components": [{"type": "Kind", "size": 5}]}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  Scene& s = engine.SetScene(std::move(r.value()));
  auto kind = [&](const char* o) { return s.Find(o)->GetComponent<Kind>(); };
  EXPECT_EQ(kind("A")->type, "candy");
  EXPECT_EQ(kind("A")->size, 3);
  EXPECT_EQ(kind("B")->type, "battery") << "a template written with \"type\" takes the field from its use";
  EXPECT_EQ(kind("B")->size, 1);
  EXPECT_EQ(kind("C")->type, "ukiwa") << "a use written with \"type\" keeps the template's field";
  EXPECT_EQ(kind("C")->size, 4);
  EXPECT_EQ(kind("D")->type, "");

  // Probe has no field called "type", so "x" must be reported as an unknown field and not looked
  // up as a component type.
  auto unknown = Load(R"({"objects": [{"name": "K", "components": [{"component": "Probe", "type": "x"}]}]})");
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error().find("component 'Probe': field 'type': unknown field"), std::string::npos)
      << unknown.error();
}

// The original has one reference into its own subtree and one out of it, and a copy must treat
// them differently. Label is found again at List/Row/Label, while Outside is not part of what was
// copied and keeps its address.
TEST_F(SceneLoaderTest, InstantiateCopiesUnderParentAndRemapsInnerReferences) {
  auto r = Load(R"({"objects": [
      {"name": "Outside", "components": [{"type": "Probe"}]},
      {"name": "Row", "active": false,
       "components": [{"type": "Probe", "count": 2, "target": "Row/Label", "partner": "Outside"}],
       "children": [{"name": "Label"}]},
      {"name": "List"}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  Scene& s = engine.SetScene(std::move(r.value()));
  GameObject* row = s.Find("Row");
  GameObject* copy = s.Instantiate(*row, s.Find("List"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), s.Find("List"));
  EXPECT_FALSE(copy->activeSelf()) << "a copy takes the original's active flag";
  auto* p = copy->GetComponent<Probe>();
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(p->target, s.Find("List/Row/Label")) << "reference inside the copy points into the copy";
  EXPECT_EQ(p->partner, s.Find("Outside")->GetComponent<Probe>()) << "reference outside stays";
  // List is active, so the copy's own flag is all that held it back; the original Row is not
  // touched.
  copy->SetActive(true);
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST(SceneFiles, MissingSceneIsAClearErrorAndNamesCannotEscapeTheFolder) {
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  test::TempDir dir;
  // Ties LoadScene to this folder: a scene name becomes a file there, with ".json" added, as
  // "Empty" does below.
  InstallSceneLoader(engine, dir.path());
  Status s = engine.LoadScene("NoSuchScene");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("no scene named 'NoSuchScene'"), std::string::npos);
  // The file really exists one folder up, so the load below has to fail because of the name and
  // not because nothing is there.
  std::ofstream(dir.path().parent_path() / "Outside.json") << R"({"objects": []})";
  EXPECT_FALSE(engine.LoadScene("../Outside").ok());
  // This file lies beside the temporary folder, not in it, so the test deletes it itself.
  std::filesystem::remove(dir.path().parent_path() / "Outside.json");
  std::ofstream(dir.path() / "Empty.json") << R"({"objects": []})";
  EXPECT_TRUE(engine.LoadScene("Empty").ok());
  EXPECT_EQ(engine.scene()->name(), "Empty");
}

TEST(SceneFiles, IncludedFilesJoinTheSceneAndNameThemselvesInErrors) {
  CaptureLog log;
  ComponentRegistry registry;
  registry.Register<Probe>("Probe").Field("target", &Probe::target).Field("count", &Probe::count);
  Engine engine(log, registry);
  test::TempDir dir;
  // An ofstream creates files but not folders, so the subfolder has to exist before anything is
  // written to it.
  std::filesystem::create_directories(dir.path() / "parts");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the scene loads. The child has no name of its own and takes "Wall" from its template,
  // which makes the path Level/Wall.
  std::ofstream(dir.path() / "parts" / "level.json")
      << R"({"templates": {"Wall": {"name": "Wall"}}, "objects": [{"name": "Level", "children": [{"use": "Wall"}]}]})";
  std::ofstream(dir.path() / "Main.json")
      << R"({"include": ["parts/level.json"],
            "objects": [{"name": "P", "components": [{"type": "Probe", "target": "Level/Wall"}]}]})";
  InstallSceneLoader(engine, dir.path());
  Status ok = engine.LoadScene("Main");
  ASSERT_TRUE(ok.ok()) << ok.error();
  // P is written in Main.json and its target in the included file, so references are resolved
  // across the joined files.
  EXPECT_EQ(engine.scene()->Find("P")->GetComponent<Probe>()->target, engine.scene()->Find("Level/Wall"));

  std::ofstream(dir.path() / "parts" / "bad.json")
      << R"({"objects": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]})";
  std::ofstream(dir.path() / "Bad.json") << R"({"include": ["parts/bad.json"], "objects": []})";
  Status bad = engine.LoadScene("Bad");
  ASSERT_FALSE(bad.ok());
  // The error names the included file where the bad value stands, not only the scene that was
  // asked for.
  EXPECT_NE(bad.error().find("parts/bad.json: object 'B': component 'Probe': field 'count'"), std::string::npos)
      << bad.error();

  // A template name may be defined once across a scene and its includes; the scene's own
  // definition does not override the included one.
  std::ofstream(dir.path() / "Dup.json")
      << R"({"include": ["parts/level.json"], "templates": {"Wall": {"name": "W"}}, "objects": []})";
  Status dup = engine.LoadScene("Dup");
  ASSERT_FALSE(dup.ok());
  EXPECT_NE(dup.error().find("template 'Wall' is also defined in"), std::string::npos) << dup.error();

  // A file that includes itself must end in an error instead of being read over and over.
  std::ofstream(dir.path() / "Loop.json") << R"({"include": ["Loop.json"], "objects": []})";
  EXPECT_FALSE(engine.LoadScene("Loop").ok());
  std::ofstream(dir.path() / "Out.json") << R"({"include": ["../x.json"], "objects": []})";
  Status out = engine.LoadScene("Out");
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().find("must be a path inside the scene's folder"), std::string::npos) << out.error();
}

// An include that names no readable file is refused, named with what is
// wrong, before any file-system call could throw or wait: a name longer
// than a file name may be, a folder, a named pipe (open() would wait for a
// writer for ever), a missing file.
TEST(SceneFiles, IncludesThatAreNotFilesAreRefusedWithTheirName) {
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.json");
  // The pipe has no writer, so opening it for reading in the usual blocking way would hang the
  // test; its kind has to be checked first.
  ASSERT_EQ(mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);
  struct Case {
    std::string include, expected;
  };
  // 300 letters plus ".json" make the 305 bytes in the message. The doubled backslash puts the two
  // characters \t into the JSON, and parsing turns them into a real tab, the control character
  // meant here.
  const Case cases[] = {
      {std::string(300, 'a') + ".json", "field 'include': a part of the name is 305 bytes long"},
      {"tab\\t.json", "field 'include': the name holds a control character"},
      {"folder.json", "folder.json: is a folder, not a file"},
      {"pipe.json", "pipe.json: is not a regular file (a pipe, device or socket)"},
      {"gone.json", "gone.json: is missing"},
  };
  InstallSceneLoader(engine, dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include);
    // Opening the stream empties the file first, so each pass replaces the previous case's scene.
    std::ofstream(dir.path() / "Main.json") << R"({"include": [")" + c.include + R"("], "objects": []})";
    Status st = engine.LoadScene("Main");
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().find(c.expected), std::string::npos) << st.error();
    // Besides the reason, the message has to point back to the file and field that hold the
    // include, so the entry can be found and corrected.
    EXPECT_NE(st.error().find("Main.json: field 'include'"), std::string::npos) << st.error();
  }
}

}  // namespace
}  // namespace ky
