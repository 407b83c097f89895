/*
 * Turns one part of a loaded model into what a draw needs: a mesh, a material, a matrix and, for a
 * skinned part, joint matrices. Each entry point that needs the resolved state calls Bind first,
 * which does its work once and leaves either usable state or a message in problem_. Skinned parts
 * follow scene objects matched to the model's joints by path, so whatever moves those objects
 * deforms the mesh.
 */
#include "platform/render/model_renderer.h"

#include <glm/gtc/matrix_access.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"

namespace ky {

ModelRenderer::ModelRenderer() = default;
ModelRenderer::~ModelRenderer() = default;

void ModelRenderer::OnCreate() {
  Bind();
  if (!problem_.empty()) scene().engine().log().Error(problem_);
}

void ModelRenderer::Bind() {
  if (bound_) return;
  // Set before the checks, so a failed bind is not retried; the message in problem_ stays for
  // Validate to report.
  bound_ = true;
  std::string where = "ModelRenderer on '" + gameObject().path() + "'";
  if (!model) {
    problem_ = where + ": no model";
    return;
  }
  if (part < 0 || part >= static_cast<int>(model->parts.size())) {
    problem_ = where + ": model '" + model->file + "' has no part " + std::to_string(part) + " (it has " +
               std::to_string(model->parts.size()) + ")";
    return;
  }
  const ModelPart& p = model->parts[static_cast<std::size_t>(part)];
  if (!sharedMaterial) {
    own_ = std::make_unique<Material>();
    if (p.material >= 0) {
      const ModelMaterial& mm = model->materials[static_cast<std::size_t>(p.material)];
      own_->color = mm.baseColor;
      own_->emission = mm.emissive;
      own_->doubleSided = mm.doubleSided;
      // Points into the model's own image list, so that list must not be resized or freed while
      // this material is in use.
      if (mm.baseColorImage >= 0) own_->image = &model->images[static_cast<std::size_t>(mm.baseColorImage)];
      // A surface that only glows (eyes, embers) ignores the lights.
      if (mm.baseColor.r + mm.baseColor.g + mm.baseColor.b <= 0 && mm.emissive.r + mm.emissive.g + mm.emissive.b > 0)
        own_->shader = "unlit";
    }
    sharedMaterial = own_.get();
  }
  if (!p.skinned) return;
  // All or nothing: one joint without an object empties the list, so a partial match never
  // survives into the next attempt.
  auto bindUnder = [&](const GameObject* root, std::string* missing) {
    jointObjects_.assign(model->joints.size(), nullptr);
    for (std::size_t j = 0; j < model->joints.size(); ++j) {
      const GameObject* o = root->FindChild(model->joints[j].path);
      if (!o) {
        if (missing) *missing = model->joints[j].path;
        jointObjects_.clear();
        return false;
      }
      jointObjects_[j] = o;
    }
    return true;
  };
  std::string missing;
  const GameObject* root = skeleton ? skeleton : &gameObject();
  bool found = bindUnder(root, &missing);
  // Climbs only when no skeleton was given. Parents pass no `missing`, so the error names the
  // joint that failed under the starting object.
  for (const GameObject* up = root->parent(); !found && !skeleton && up; up = up->parent())
    if (bindUnder(up, nullptr)) {
      found = true;
      root = up;
    }
  if (!found) {
    problem_ = where + ": model '" + model->file + "' moves joint '" + missing + "', which is no object under '" +
               root->path() + "'" + (skeleton ? "" : " or its parents");
    return;
  }
  skeleton_ = root;
  rows_.assign(model->joints.size() * 3, Vec4(0));
  skinned_ = true;
}

const MeshData* ModelRenderer::DrawnMesh() {
  Bind();
  if (!model || part < 0 || part >= static_cast<int>(model->parts.size())) return nullptr;
  return &model->parts[static_cast<std::size_t>(part)].mesh;
}

// A bound skinned part is placed by its skeleton root, not by its own object.
Mat4 ModelRenderer::drawMatrix() const {
  return skeleton_ ? skeleton_->transform().localToWorld() : transform().localToWorld();
}

const std::vector<Vec4>& ModelRenderer::JointRows() {
  Bind();
  if (!skinned_) return rows_;
  const Mat4 toLocal = glm::inverse(drawMatrix());
  for (std::size_t j = 0; j < jointObjects_.size(); ++j) {
    // Read right to left: model space to the joint's rest frame, out to the world by its current
    // pose, then back into the root's space, because drawMatrix supplies the root's placement.
    // Joint 2 fills rows 6 to 8.
    Mat4 m = toLocal * jointObjects_[j]->transform().localToWorld() * model->joints[j].inverseBind;
    // Rows of the affine part: three vec4s a joint instead of four keeps
    // 64 joints inside the uniform space every GPU has.
    for (int r = 0; r < 3; ++r) rows_[j * 3 + static_cast<std::size_t>(r)] = glm::row(m, r);
  }
  return rows_;
}

Status ModelRenderer::Validate() {
  Bind();
  if (!problem_.empty()) return Error{problem_};
  return {};
}

// Gathers every failing renderer's message, one per line, instead of stopping at the first.
Status ValidateModels(Scene& scene) {
  std::string all;
  for (auto& o : scene.objects())
    for (auto& c : o->components())
      if (auto* m = dynamic_cast<ModelRenderer*>(c.get()))
        if (Status st = m->Validate(); !st) all += (all.empty() ? "" : "\n") + st.error();
  if (all.empty()) return {};
  return Error{all};
}

}  // namespace ky
