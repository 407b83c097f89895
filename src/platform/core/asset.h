// Shared resources that components reference by name from scene data (sound
// clips, meshes, materials, animation controllers, ...). Each kind registers
// a loader with the engine's AssetStore.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace ky {

class FieldSource;

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }

 private:
  friend class AssetStore;
  std::string name_;
};

class AssetStore {
 public:
  // Makes an asset of `kind` named `name`; `def` is its definition in the
  // scene's "assets" section, or nullptr when the name alone must do (a file).
  using Loader = std::function<Result<std::unique_ptr<Asset>>(std::string_view name, const FieldSource* def)>;

  // Registers the loader for a kind ("sound", "material", ...).
  void RegisterKind(std::string kind, Loader loader);
  bool HasKind(std::string_view kind) const;
  // The asset, loaded on first request and kept for the process.
  Result<Asset*> Get(std::string_view kind, std::string_view name, const FieldSource* def = nullptr);
  // An already loaded asset or nullptr.
  Asset* Find(std::string_view kind, std::string_view name) const;
  // Puts an asset made in code under a name (tests, generated assets).
  Asset* Put(std::string_view kind, std::string_view name, std::unique_ptr<Asset> asset);

 private:
  std::map<std::string, Loader, std::less<>> loaders_;
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;  // key "kind:name"
};

}  // namespace ky
