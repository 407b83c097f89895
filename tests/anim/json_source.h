// A FieldSource over a parsed JSON value, standing in for the scene loader's
// in tests of definition readers. References are not resolved.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace ky::test {

// Presents a JSON value as a tree of sources. The whole tree is built up front, so At and Member
// hand out children that live as long as this source. The json and the registry are held by
// reference and must outlive it.
class JsonSource final : public FieldSource {
 public:
  // Recursion ends at scalars, which get no children. Each child refers to its value inside the
  // original document.
  JsonSource(const nlohmann::json& j, const ComponentRegistry& reg) : j_(j), reg_(reg) {
    if (j_.is_array())
      for (auto& e : j_) kids_.push_back(std::make_unique<JsonSource>(e, reg_));
    if (j_.is_object())
      for (auto& [k, v] : j_.items()) members_.emplace_back(k, std::make_unique<JsonSource>(v, reg_));
  }
  bool IsNull() const override { return j_.is_null(); }
  bool IsNumber() const override { return j_.is_number(); }
  bool IsInteger() const override { return j_.is_number_integer(); }
  bool IsBool() const override { return j_.is_boolean(); }
  bool IsString() const override { return j_.is_string(); }
  bool IsArray() const override { return j_.is_array(); }
  bool IsObject() const override { return j_.is_object(); }
  // The three As getters throw nlohmann's type error on a value of another kind, so ask the
  // matching Is method first. Integers do convert to double.
  double AsNumber() const override { return j_.get<double>(); }
  bool AsBool() const override { return j_.get<bool>(); }
  std::string AsString() const override { return j_.get<std::string>(); }
  // Counts array elements; an object gives 0 even when it has members.
  std::size_t Size() const override { return kids_.size(); }
  const FieldSource& At(std::size_t i) const override { return *kids_.at(i); }
  // Null means the key is absent or this is not an object. A key whose value is null still gives a
  // source, with IsNull true.
  const FieldSource* Member(std::string_view key) const override {
    for (auto& [k, v] : members_)
      if (k == key) return v.get();
    return nullptr;
  }
  // Follows the iteration order of nlohmann::json, which is sorted by key and not the order of the
  // text.
  std::vector<std::string> Keys() const override {
    std::vector<std::string> out;
    for (auto& m : members_) out.push_back(m.first);
    return out;
  }
  GameObject* ResolveObject(std::string_view, std::string* error) const override {
    *error = "no objects in this test";
    return nullptr;
  }
  Asset* ResolveAsset(std::string_view, std::string_view, std::string* error) const override {
    *error = "no assets in this test";
    return nullptr;
  }
  const ComponentRegistry& registry() const override { return reg_; }

 private:
  const nlohmann::json& j_;
  const ComponentRegistry& reg_;
  // Held by pointer, so children keep their addresses while the vector grows.
  std::vector<std::unique_ptr<JsonSource>> kids_;
  std::vector<std::pair<std::string, std::unique_ptr<JsonSource>>> members_;
};

}  // namespace ky::test
