#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace ky {

using json = nlohmann::json;

namespace {

// Limits on what a scene may ask for, far above what the shipped scenes use
// (the largest file is under 200 KB, the deepest object tree 8 levels, the
// game scene about 750 objects), so that a damaged or hostile file is an
// error rather than an exhausted stack or memory. scene_loader.h lists them.
constexpr std::size_t kMaxSceneFileBytes = 32u << 20;
// Counts arrays and objects alike. Objects written inline cost two levels each (the object and its
// "children" array), so the 64th nested object opens level 3 + 2 * 63 = 129, which leaves room for
// its components and their values.
constexpr int kMaxJsonDepth = 256;
// Roots are at depth 0, so the deepest object allowed is at depth 63.
constexpr int kMaxDepth = 64;
constexpr int kMaxObjects = 100000;
constexpr int kMaxTemplateChain = 8;
constexpr int kMaxIncludeDepth = 8;
constexpr std::size_t kMaxDocuments = 256;

// The expanded definition of one object, without its children: those are
// kept as the definitions of the child objects, so the scene holds each
// definition once (copying every subtree into each ancestor grew with the
// square of the nesting depth).
struct KeptDef {
  // Fully expanded: Expand leaves out "use" and "children", so no template is needed to build from
  // it again.
  json def;
  // Shares ownership with the map in SceneSource, so a parent's definition stays whole even when a
  // child's map entry is replaced.
  std::vector<std::shared_ptr<const KeptDef>> children;
};

// What a loaded scene keeps for Instantiate: the definition of each object,
// and the scene's asset definitions.
struct SceneSource {
  // Named in errors when LoadContext::file is null, as it is during Instantiate.
  std::string fileName;
  json assets;
  // Keyed by address alone; the loader compares these pointers and does not dereference them.
  // Objects that were not made by CreateTree have no entry.
  std::unordered_map<const GameObject*, std::shared_ptr<KeptDef>> defs;
};

// Thrown by Fail and caught in LoadSceneText and InstantiateFromSource. It does not derive from
// std::exception, so a handler for that type would miss it.
struct LoadError {
  std::string message;
};

// The state of one load (or one Instantiate).
struct LoadContext {
  // Both functions that make a LoadContext initialise the members up to `file` by position, so a
  // change of order here must be made in their braces too.
  Engine& engine;
  Scene& scene;
  SceneSource& source;
  // Instantiate: paths under `remapFrom` resolve under `remapTo`.
  std::string remapFrom;
  // Null until the copy's root exists; while it is null, all paths resolve in the scene.
  GameObject* remapTo = nullptr;
  // The file the object being read came from (a scene may include others).
  const std::string* file = nullptr;
  // A deque because At, Member and ResolveAsset hand out references and pointers to its elements:
  // emplace_back on a deque leaves existing elements in place, where a growing vector would move
  // them. The wrappers live as long as the context.
  std::deque<struct JsonSource> nodes;  // FieldSource wrappers made while reading
  // Limits of one load: objects made so far, the nesting depth of the object
  // being made, and the templates its ancestors were made from.
  int objects = 0;
  // Starts at 0 for an Instantiate too, so the nesting limit is measured from the copy's root and
  // not from the scene's.
  int depth = 0;
  std::vector<std::string> openTemplates;
};

struct JsonSource final : FieldSource {
  JsonSource(LoadContext& c, const json& v) : ctx(&c), value(&v) {}
  LoadContext* ctx;
  const json* value;

  bool IsNull() const override { return value->is_null(); }
  bool IsNumber() const override { return value->is_number(); }
  bool IsInteger() const override {
    if (value->is_number_integer()) return true;
    if (!value->is_number_float()) return false;
    const double d = value->get<double>();
    return std::isfinite(d) && d == std::trunc(d);
  }
  bool IsBool() const override { return value->is_boolean(); }
  bool IsString() const override { return value->is_string(); }
  bool IsArray() const override { return value->is_array(); }
  bool IsObject() const override { return value->is_object(); }
  double AsNumber() const override { return value->get<double>(); }
  bool AsBool() const override { return value->get<bool>(); }
  std::string AsString() const override { return value->get<std::string>(); }
  std::size_t Size() const override { return value->is_array() ? value->size() : 0; }
  const FieldSource& At(std::size_t i) const override { return ctx->nodes.emplace_back(*ctx, (*value)[i]); }
  const FieldSource* Member(std::string_view key) const override {
    if (!value->is_object()) return nullptr;
    auto it = value->find(key);
    if (it == value->end()) return nullptr;
    return &ctx->nodes.emplace_back(*ctx, *it);
  }
  std::vector<std::string> Keys() const override {
    std::vector<std::string> k;
    if (value->is_object())
      for (auto it = value->begin(); it != value->end(); ++it) k.push_back(it.key());
    return k;
  }
  GameObject* ResolveObject(std::string_view path, std::string* error) const override {
    GameObject* o = nullptr;
    const std::string& from = ctx->remapFrom;
    if (ctx->remapTo && (path == from || (path.size() > from.size() && path.substr(0, from.size()) == from &&
                                          path[from.size()] == '/'))) {
      o = path.size() == from.size() ? ctx->remapTo : ctx->remapTo->FindChild(path.substr(from.size() + 1));
    } else {
      o = ctx->scene.Find(path);
    }
    if (!o && error) *error = "no object at path '" + std::string(path) + "'";
    return o;
  }
  Asset* ResolveAsset(std::string_view kind, std::string_view name, std::string* error) const override {
    AssetStore& store = ctx->engine.assets();
    if (Asset* a = store.Find(kind, name)) return a;
    const json* def = nullptr;
    auto k = ctx->source.assets.find(kind);
    if (k != ctx->source.assets.end() && k->is_object()) {
      auto n = k->find(name);
      if (n != k->end()) def = &*n;
    }
    if (!store.HasKind(kind)) {
      if (error) *error = "no loader for assets of kind '" + std::string(kind) + "'";
      return nullptr;
    }
    JsonSource* defSrc = def ? &ctx->nodes.emplace_back(*ctx, *def) : nullptr;
    // A loader may touch the file system; what it throws is this field's
    // error, not the game's end.
    Result<Asset*> r = Error{""};
    try {
      r = store.Get(kind, name, defSrc);
    } catch (const std::exception& e) {
      r = Error{e.what()};
    }
    if (!r) {
      if (error) *error = std::string(kind) + " '" + std::string(name) + "': " + r.error();
      return nullptr;
    }
    return r.value();
  }
  const ComponentRegistry& registry() const override { return ctx->engine.registry(); }
};

// While a scene loads, `file` is the document the object was written in, which may be an included
// one, so the message leads to the right file.
std::string Where(const LoadContext& c, const std::string& objectPath) {
  return (c.file ? *c.file : c.source.fileName) + ": object '" + objectPath + "'";
}

[[noreturn]] void Fail(std::string msg) { throw LoadError{std::move(msg)}; }

// A component entry names its type under "type", or under "component" when
// the component has a field of its own called "type" (an item's kind):
// {"component": "Item", "type": "ukiwa"}. The key that names the type is
// the one that is not a field.
const char* TypeKey(const json& entry) { return entry.contains("component") ? "component" : "type"; }

// An object's definition with its templates applied: the keys of the
// definition (children apart), the children's definitions in order (the
// template's first, pointing into the template or the file, never copied),
// and the templates used.
struct Expanded {
  // Holds no "children" and no "use" once Expand is done.
  json def = json::object();
  std::vector<const json*> children;
  std::vector<std::string> templates;
};

// Applies "use": the template's definition overlaid with the object's keys.
void Expand(const json& def, const json& templates, const std::string& where, Expanded& out, int depth = 0) {
  // The template is expanded into `out` before the object's own keys are laid over it. With a
  // chain A uses B, B's keys go in first, then A's, then the object's, so the nearest definition
  // wins.
  if (def.contains("use")) {
    if (depth > kMaxTemplateChain) Fail(where + ": field 'use': templates nest more than " +
                                         std::to_string(kMaxTemplateChain) + " deep");
    const json& use = def["use"];
    if (!use.is_string()) Fail(where + ": field 'use': expected a template name");
    const std::string name = use.get<std::string>();
    // `out.templates` holds the chain followed so far, so a name met twice means a cycle, such as
    // A uses B uses A.
    if (std::find(out.templates.begin(), out.templates.end(), name) != out.templates.end())
      Fail(where + ": field 'use': template '" + name + "' uses itself");
    auto t = templates.find(name);
    if (t == templates.end()) Fail(where + ": field 'use': no template named '" + name + "'");
    if (!t->is_object()) Fail(where + ": field 'use': template '" + name + "' is not an object definition");
    out.templates.push_back(name);
    Expand(*t, templates, where, out, depth + 1);
  }
  json& o = out.def;
  for (auto it = def.begin(); it != def.end(); ++it) {
    const std::string& k = it.key();
    if (k == "use") continue;
    // Children are added to those of the template, not matched by name: a template with a child
    // "Body" and an object with a child "Hat" give Body, then Hat. The pointers need the template
    // and the file's JSON to outlive `out`.
    if (k == "children") {
      if (!it->is_array()) Fail(where + ": field 'children': expected an array");
      for (const json& ch : *it) out.children.push_back(&ch);
    } else if (k == "components" && o.contains("components") && o["components"].is_array() && it->is_array()) {
      // Each entry goes into the first one already there of the same type, or is appended if there
      // is none. Two entries of one type in this list therefore end up in the same component, the
      // later one's fields winning. Without a list from a template, the whole list is copied below
      // and such duplicates stay separate.
      for (const json& c : *it) {
        bool merged = false;
        if (c.is_object() && c.contains(TypeKey(c)))
          for (json& tc : o["components"])
            if (tc.is_object() && tc.value(TypeKey(tc), json()) == c[TypeKey(c)]) {
              // Either side may name the type under "component"; the merged
              // entry keeps that form so that a field "type" survives.
              const std::string key = TypeKey(c);
              // {"type": "Item"} overlaid with {"component": "Item", "type": "ukiwa"} first
              // becomes {"component": "Item"}, so the loop below can add "type" as a plain field
              // without losing the component's type.
              if (key == "component" && !tc.contains("component")) {
                tc["component"] = tc["type"];
                tc.erase("type");
              }
              // The key naming the type is skipped, as both sides agree on it. This also keeps a
              // template's field: {"type": "Item"} laid over {"component": "Item", "type":
              // "ukiwa"} leaves "type" at "ukiwa". Other fields are replaced whole, arrays
              // included.
              for (auto f = c.begin(); f != c.end(); ++f)
                if (f.key() != key) tc[f.key()] = *f;
              merged = true;
              break;
            }
        if (!merged) o["components"].push_back(c);
      }
    } else {
      // Replaces the template's value as a whole; an object that gives "position" must give all
      // three numbers.
      o[k] = *it;
    }
  }
}

Vec3 ReadVec3(const json& v, const std::string& where, const char* field) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    Fail(where + ": field '" + field + "': expected an array of 3 numbers");
  for (int i = 0; i < 3; ++i)
    if (const double d = v[i].get<double>(); !(std::fabs(d) <= kWorldBound))
      Fail(where + ": field '" + field + "': " + WorldBoundProblem(d));
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// A component made in phase 1 whose fields phase 2 will read. `def` points into the object's
// KeptDef and `file` into the loaded document, and both must stay alive until ReadFields is done.
struct PendingComponent {
  Component* component;
  const ComponentType* type;
  const json* def;
  std::string objectPath;
  const std::string* file;
};

// Phase 1: objects, transforms and empty components.
GameObject& CreateTree(LoadContext& c, const json& rawDef, const json& templates, GameObject* parent,
                       const std::string& parentPath, std::vector<PendingComponent>& pending,
                       std::vector<std::pair<GameObject*, bool>>& activeFlags) {
  // Stands in for the path in errors until the name is known, since the name may come from a
  // template.
  std::string provisional = parentPath.empty() ? "?" : parentPath + "/?";
  if (!rawDef.is_object()) Fail(Where(c, provisional) + ": expected an object definition {\"name\": ...}");
  std::string where0 = Where(c, rawDef.contains("name") && rawDef["name"].is_string()
                                    ? (parentPath.empty() ? "" : parentPath + "/") + rawDef["name"].get<std::string>()
                                    : provisional);
  if (c.depth >= kMaxDepth) Fail(where0 + ": objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
  if (++c.objects > kMaxObjects)
    Fail(where0 + ": the scene makes more than " + std::to_string(kMaxObjects) + " objects");
  // Expanded before the name and keys are checked, so that what the template supplies counts as
  // well.
  Expanded ex;
  Expand(rawDef, templates, where0, ex);
  // A template whose child uses the same template would build forever, and Expand can't see it
  // because it follows one object's chain only. `openTemplates` holds the templates of the
  // ancestors; siblings may share one freely.
  for (const std::string& t : ex.templates)
    if (std::find(c.openTemplates.begin(), c.openTemplates.end(), t) != c.openTemplates.end())
      Fail(where0 + ": field 'use': template '" + t + "' contains itself");
  json& def = ex.def;
  if (!def.contains("name") || !def["name"].is_string()) Fail(Where(c, provisional) + ": field 'name': required string");
  std::string name = def["name"];
  // '/' separates the names in an object path, so a name containing it could not be told from a
  // child's path.
  if (name.empty() || name.find('/') != std::string::npos)
    Fail(Where(c, provisional) + ": field 'name': must be non-empty and contain no '/'");
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  std::string where = Where(c, path);
  static const char* kKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components"};
  // A misspelt key is an error rather than silently ignored. "use" and "children" are not in the
  // list because Expand has already taken them out.
  for (auto it = def.begin(); it != def.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) Fail(where + ": field '" + it.key() + "': unknown object field");
  }
  GameObject& o = c.scene.CreateObject(name, parent);
  if (def.contains("tag")) {
    if (!def["tag"].is_string()) Fail(where + ": field 'tag': expected a string");
    o.SetTag(def["tag"]);
  }
  if (def.contains("layer")) {
    const json& l = def["layer"];
    // Compared as a double so that a huge integer is refused before it is narrowed to int.
    if (!l.is_number_integer() || l.get<double>() < 0 || l.get<double>() > 31)
      Fail(where + ": field 'layer': expected an integer 0-31");
    o.SetLayer(l.get<int>());
  }
  bool active = true;
  if (def.contains("active")) {
    if (!def["active"].is_boolean()) Fail(where + ": field 'active': expected true or false");
    active = def["active"];
  }
  // Only noted here. The callers apply the flags after ReadFields. The object is noted before its
  // children, so the first entry is the root of the first tree.
  activeFlags.emplace_back(&o, active);
  if (def.contains("position")) o.transform().SetLocalPosition(ReadVec3(def["position"], where, "position"));
  if (def.contains("rotation")) o.transform().SetLocalEulerAngles(ReadVec3(def["rotation"], where, "rotation"));
  if (def.contains("scale")) o.transform().SetLocalScale(ReadVec3(def["scale"], where, "scale"));
  // An object made at the address of a destroyed one takes its place.
  auto keptDef = std::make_shared<KeptDef>(KeptDef{std::move(def), {}});
  c.source.defs.insert_or_assign(&o, keptDef);
  // `def` has been moved from, so the code below reads the kept copy. Pending components point
  // into it, and it must not be edited until ReadFields has run.
  const json& kept = keptDef->def;
  if (kept.contains("components")) {
    const json& comps = kept["components"];
    if (!comps.is_array()) Fail(where + ": field 'components': expected an array");
    for (const json& cd : comps) {
      if (!cd.is_object() || !cd.contains(TypeKey(cd)) || !cd[TypeKey(cd)].is_string())
        Fail(where + ": field 'components': each entry needs a \"type\" (or a \"component\")");
      std::string tname = cd[TypeKey(cd)];
      const ComponentType* type = c.engine.registry().Find(tname);
      if (!type) Fail(where + ": component '" + tname + "': unknown component type");
      Component& comp = o.Attach(type->make(), type->hooks, type->cpp);
      if (cd.contains("enabled")) {
        if (!cd["enabled"].is_boolean()) Fail(where + ": component '" + tname + "': field 'enabled': expected true or false");
        comp.SetEnabled(cd["enabled"].get<bool>());
      }
      pending.push_back({&comp, type, &cd, path, c.file});
    }
  }
  // The children's definitions lie in the file or the templates, not in the moved `def`, so they
  // are still valid here.
  if (!ex.children.empty()) {
    const std::size_t open = c.openTemplates.size();
    c.openTemplates.insert(c.openTemplates.end(), ex.templates.begin(), ex.templates.end());
    ++c.depth;
    for (const json* cd : ex.children) {
      GameObject& child = CreateTree(c, *cd, templates, &o, path, pending, activeFlags);
      keptDef->children.push_back(c.source.defs.at(&child));
    }
    --c.depth;
    // Drops this object's templates again so its siblings may use them. When Fail throws, depth
    // and list stay as they are, which does no harm because both callers abandon the context.
    c.openTemplates.resize(open);
  }
  return o;
}

// Phase 2: field values and references, once every object exists.
void ReadFields(LoadContext& c, const std::vector<PendingComponent>& pending) {
  for (const PendingComponent& p : pending) {
    c.file = p.file;
    std::string where = Where(c, p.objectPath) + ": component '" + p.type->name + "'";
    for (auto it = p.def->begin(); it != p.def->end(); ++it) {
      const std::string& key = it.key();
      if (key == TypeKey(*p.def) || key == "enabled") continue;
      const FieldInfo* f = p.type->FindField(key);
      if (!f) {
        std::string known;
        for (const auto& fi : p.type->fields) known += (known.empty() ? "" : ", ") + fi.name;
        Fail(where + ": field '" + key + "': unknown field" + (known.empty() ? "" : " (known: " + known + ")"));
      }
      JsonSource src(c, *it);
      std::string err = f->read(*p.component, src);
      if (!err.empty()) Fail(where + ": field '" + key + "': " + err);
      if (f->count >= 0 && (!it->is_array() || static_cast<int>(it->size()) != f->count))
        Fail(where + ": field '" + key + "': expected exactly " + std::to_string(f->count) + " entries, found " +
             std::to_string(it->is_array() ? it->size() : 0));
    }
    for (const auto& f : p.type->fields)
      if (f.required && (!p.def->contains(f.name) || (*p.def)[f.name].is_null()))
        Fail(where + ": field '" + f.name + "': required (" + f.typeName + ")");
  }
}

// Only switches objects off, parents before their children. Objects marked active are left
// untouched.
void ApplyActiveFlags(const std::vector<std::pair<GameObject*, bool>>& flags) {
  for (auto& [o, a] : flags)
    if (!a) o->SetActive(false);
}

// The whole definition of a kept object, its children's nested in it.
json Rebuild(const KeptDef& k) {
  // Copies, so the result can be changed without touching what is kept for the scene.
  json d = k.def;
  if (!k.children.empty()) {
    json& ch = d["children"] = json::array();
    for (const auto& c : k.children) ch.push_back(Rebuild(*c));
  }
  return d;
}

// Builds a copy of an object from its kept definition, not from its present state: field changes
// made since the load are not carried over. Returns null after logging when the original has no
// definition or the definition fails to build.
GameObject* InstantiateFromSource(Scene& scene, GameObject& original, GameObject* parent) {
  auto src = std::static_pointer_cast<SceneSource>(scene.loaderData);
  auto it = src->defs.find(&original);
  if (it == src->defs.end()) {
    scene.engine().log().Error("Instantiate: '" + original.path() + "' has no definition to copy");
    return nullptr;
  }
  const json def = Rebuild(*it->second);  // a copy: the map grows while we read
  // `file` is left null, so errors name the scene's main file.
  LoadContext c{scene.engine(), scene, *src, original.path(), nullptr, {}};
  std::vector<PendingComponent> pending;
  std::vector<std::pair<GameObject*, bool>> flags;
  try {
    // Create inactive so no hook runs before the fields are set.
    json dormant = def;
    dormant["active"] = false;
    // No templates are passed because kept definitions have none left to apply.
    GameObject& copy = CreateTree(c, dormant, json::object(), parent, parent ? parent->path() : "", pending, flags);
    // Must be set before ReadFields, or references inside the copy would resolve to the original's
    // objects.
    c.remapTo = &copy;
    flags.front().second = def.value("active", true);
    ReadFields(c, pending);
    // Children that are inactive stay so; the root takes the original's flag.
    for (auto& [o, a] : flags)
      if (o != &copy && !a) o->SetActive(false);
    // The root comes last, when its inactive descendants have already been switched off.
    copy.SetActive(flags.front().second);
    return &copy;
  } catch (const LoadError& e) {
    scene.engine().log().Error("Instantiate: " + e.message);
    return nullptr;
  }
}


// Checks a document before it is built: its syntax (an error names the line
// and column), its nesting depth, and that every number fits a float, which
// is what scene values become (so no number is converted out of range later).
class DocumentCheck final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  // Cannot fail in practice: even the largest 64-bit integer, about 1.8e19, is far below the float
  // limit of about 3.4e38. That is why only number_float keeps the token.
  bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t& text) override {
    if (Number(v)) return true;
    // The token is looked up in the text to tell its line.
    token = text;
    return false;
  }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    byte = position;
    // The library's messages start with an identifier in square brackets; what follows "] " is
    // kept for the reader.
    std::string what = ex.what();
    auto pos = what.find("] ");
    problem = "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2));
    return false;
  }

  // Position of the error counted from 1; 0 means that it is not known, as for values nested too
  // deep.
  std::size_t byte = 0;
  std::string problem, token;
  int depth = 0;
  bool tooDeep = false, outOfRange = false;

 private:
  bool Open() {
    if (++depth <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  }
  bool Close() {
    --depth;
    return true;
  }
  // 1e39 is finite as a double but above the largest float, so it is refused here.
  bool Number(double v) {
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) return true;
    outOfRange = true;
    return false;
  }
};

// Parses one scene document, reporting a syntax error with its line and column.
Result<json> ParseDocument(std::string_view text, const std::string& fileName) {
  DocumentCheck check;
  // This first pass only checks and builds no values, so a document nested too deep is turned down
  // before a tree is made of it.
  const bool ok = json::sax_parse(text.begin(), text.end(), &check);
  if (!ok) {
    std::string what = check.problem;
    if (check.tooDeep) what = "values nest more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    if (check.outOfRange) {
      what = "number " + check.token + " is out of range (scene numbers must fit a 32-bit float)";
      // `byte` counts from 1 and find from 0, hence the + 1.
      if (std::size_t at = text.find(check.token); !check.token.empty() && at != std::string_view::npos)
        check.byte = at + 1;
    }
    if (what.empty()) what = "malformed JSON";
    if (check.byte == 0) return Error{fileName + ": " + what};
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < check.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return Error{fileName + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what};
  }
  // The last argument turns exceptions off; a failure gives a discarded value instead.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return Error{fileName + ": malformed JSON"};
  if (!doc.is_object()) return Error{fileName + ": expected a JSON object with \"objects\""};
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "templates" && it.key() != "assets" && it.key() != "include")
      return Error{fileName + ": field '" + it.key() +
                   "': unknown top-level field (known: include, objects, templates, assets)"};
  if (!doc.contains("objects") || !doc["objects"].is_array()) return Error{fileName + ": field 'objects': required array"};
  if (doc.contains("templates") && !doc["templates"].is_object())
    return Error{fileName + ": field 'templates': expected an object"};
  if (doc.contains("assets") && !doc["assets"].is_object()) return Error{fileName + ": field 'assets': expected an object"};
  return doc;
}

// The documents of a scene: its included files first (depth first, each
// once), then the scene's own.
struct Document {
  std::string fileName;
  json doc;
};

// Reads a scene file whole, without blocking and only if it is a regular
// file; one too large to be a scene is not read at all.
Result<std::string> ReadSceneText(const std::filesystem::path& path) {
  return ReadRegularFile(path, kMaxSceneFileBytes);
}

Status CollectDocuments(const std::filesystem::path& file, std::string_view text, std::vector<Document>& out,
                        std::vector<std::string>& open, int depth) {
  std::string fileName = file.string();
  auto parsed = ParseDocument(text, fileName);
  if (!parsed) return Error{parsed.error()};
  json doc = std::move(parsed.value());
  if (doc.contains("include")) {
    const json& inc = doc["include"];
    if (!inc.is_array()) return Error{fileName + ": field 'include': expected an array of file names"};
    for (const json& n : inc) {
      if (!n.is_string()) return Error{fileName + ": field 'include': expected an array of file names"};
      const std::string name = n.get<std::string>();
      std::filesystem::path rel = name;
      bool escapes = rel.is_absolute() || rel.empty();
      for (const auto& part : rel) escapes = escapes || part == "..";
      if (escapes) return Error{fileName + ": field 'include': '" + rel.string() + "' must be a path inside the scene's folder"};
      if (std::string bad = CheckDataName(name); !bad.empty())
        return Error{fileName + ": field 'include': " + bad};
      std::filesystem::path path = file.parent_path() / rel;
      if (std::find(open.begin(), open.end(), path.string()) != open.end())
        return Error{fileName + ": field 'include': '" + rel.string() + "' includes itself"};
      if (depth >= kMaxIncludeDepth)
        return Error{fileName + ": field 'include': files include each other more than " +
                     std::to_string(kMaxIncludeDepth) + " deep"};
      bool seen = false;
      for (const auto& d : out) seen = seen || d.fileName == path.string();
      if (seen) continue;
      if (out.size() >= kMaxDocuments)
        return Error{fileName + ": field 'include': a scene has at most " + std::to_string(kMaxDocuments) + " files"};
      auto included = ReadSceneText(path);
      if (!included) return Error{fileName + ": field 'include': " + included.error()};
      open.push_back(path.string());
      Status st = CollectDocuments(path, *included, out, open, depth + 1);
      open.pop_back();
      if (!st) return st;
    }
  }
  out.push_back({std::move(fileName), std::move(doc)});
  return {};
}

}  // namespace

Result<std::unique_ptr<Scene>> LoadSceneText(Engine& engine, std::string_view text, std::string sceneName,
                                             std::string fileName) {
  std::vector<Document> docs;
  std::vector<std::string> open{fileName};
  if (Status st = CollectDocuments(fileName, text, docs, open, 0); !st) return Error{st.error()};

  auto source = std::make_shared<SceneSource>();
  source->fileName = std::move(fileName);
  source->assets = json::object();
  json templates = json::object();
  // Templates and assets of every document share one namespace.
  std::map<std::string, std::string> templateFile, assetFile;
  for (const Document& d : docs) {
    if (d.doc.contains("templates"))
      for (auto it = d.doc["templates"].begin(); it != d.doc["templates"].end(); ++it) {
        auto [at, fresh] = templateFile.emplace(it.key(), d.fileName);
        if (!fresh) return Error{d.fileName + ": template '" + it.key() + "' is also defined in " + at->second};
        templates[it.key()] = *it;
      }
    if (d.doc.contains("assets"))
      for (auto kind = d.doc["assets"].begin(); kind != d.doc["assets"].end(); ++kind) {
        if (!kind->is_object()) return Error{d.fileName + ": field 'assets': '" + kind.key() + "' must map names to definitions"};
        for (auto it = kind->begin(); it != kind->end(); ++it) {
          auto [at, fresh] = assetFile.emplace(kind.key() + ":" + it.key(), d.fileName);
          if (!fresh)
            return Error{d.fileName + ": " + kind.key() + " '" + it.key() + "' is also defined in " + at->second};
          source->assets[kind.key()][it.key()] = *it;
        }
      }
  }
  std::unique_ptr<Scene> scene = engine.NewScene(std::move(sceneName));
  scene->loaderData = source;
  LoadContext c{engine, *scene, *source, {}, nullptr, {}};
  try {
    std::vector<PendingComponent> pending;
    std::vector<std::pair<GameObject*, bool>> flags;
    for (const Document& d : docs) {
      c.file = &d.fileName;
      for (const json& o : d.doc["objects"]) CreateTree(c, o, templates, nullptr, "", pending, flags);
    }
    ReadFields(c, pending);
    ApplyActiveFlags(flags);
  } catch (const LoadError& e) {
    return Error{e.message};
  } catch (const json::exception& e) {
    return Error{source->fileName + ": " + e.what()};
  } catch (const std::exception& e) {
    // The loader's edge: a file-system error (or any other) from deep in a
    // component's reader refuses the scene instead of ending the game.
    return Error{source->fileName + ": " + e.what()};
  }
  scene->SetInstantiator(&InstantiateFromSource);
  return scene;
}

Result<std::unique_ptr<Scene>> LoadSceneFile(Engine& engine, const std::filesystem::path& path) {
  auto text = ReadSceneText(path);
  if (!text) return Error{text.error()};
  // The scene is named after the file without folder or extension: "scenes/town.json" gives
  // "town".
  return LoadSceneText(engine, *text, path.stem().string(), path.string());
}

void InstallSceneLoader(Engine& engine, std::vector<std::filesystem::path> scenesDirs, SceneValidator validate) {
  engine.SetSceneLoader([dirs = std::move(scenesDirs), validate = std::move(validate)](
                            Engine& e, std::string_view name) -> Result<std::unique_ptr<Scene>> {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
      return Error{"no scene named '" + std::string(name) + "' (scene names are plain file names)"};
    std::filesystem::path p;
    std::string looked;
    std::error_code ec;
    for (const std::filesystem::path& dir : dirs) {
      p = dir / (std::string(name) + ".json");
      if (std::filesystem::is_regular_file(p, ec)) break;
      looked += (looked.empty() ? "" : ", ") + p.string();
      p.clear();
    }
    if (p.empty()) return Error{"no scene named '" + std::string(name) + "' (looked for " + looked + ")"};
    auto scene = LoadSceneFile(e, p);
    if (scene && validate) {
      if (Status s = validate(*scene.value()); !s) return Error{p.string() + ": " + s.error()};
    }
    return scene;
  });
}

}  // namespace ky
