/*
 * Keeps loaded assets in one map under a joined kind and name, and makes missing ones through the
 * loader registered for their kind. A request tries the map first, so a kind needs a loader only
 * when the asset is not there yet.
 */
#include "platform/core/asset.h"

namespace ky {

namespace {
std::string Key(std::string_view kind, std::string_view name) {
  std::string k(kind);
  k += ':';
  k += name;
  return k;
}
}  // namespace

void AssetStore::RegisterKind(std::string kind, Loader loader) { loaders_[std::move(kind)] = std::move(loader); }

bool AssetStore::HasKind(std::string_view kind) const { return loaders_.find(kind) != loaders_.end(); }

Asset* AssetStore::Find(std::string_view kind, std::string_view name) const {
  auto it = assets_.find(Key(kind, name));
  return it == assets_.end() ? nullptr : it->second.get();
}

Asset* AssetStore::Put(std::string_view kind, std::string_view name, std::unique_ptr<Asset> asset) {
  asset->name_ = std::string(name);
  auto& slot = assets_[Key(kind, name)];
  // Reusing a key destroys the asset it held, which ends the life of pointers handed out for it
  // earlier.
  slot = std::move(asset);
  return slot.get();
}

Result<Asset*> AssetStore::Get(std::string_view kind, std::string_view name, const FieldSource* def) {
  // On a hit `def` is not looked at. A failed load stores nothing, so the next request runs the
  // loader again.
  if (Asset* a = Find(kind, name)) return a;
  auto it = loaders_.find(kind);
  if (it == loaders_.end()) return Error{"no loader for assets of kind '" + std::string(kind) + "'"};
  auto made = it->second(name, def);
  if (!made) return Error{made.error()};
  return Put(kind, name, std::move(made.value()));
}

}  // namespace ky
