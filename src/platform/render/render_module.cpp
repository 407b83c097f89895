/*
 * Connects rendering to the engine at start-up. RegisterRenderComponents tells the registry which
 * fields scene data may set on each component and which values animation clips may drive.
 * InstallRender gives the engine loaders for models and materials, a factory that adds a
 * RenderWorld to a scene, and the renderer to call. The null renderer's frame, which draws
 * nothing, is here too.
 */
#include "platform/render/render_module.h"

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_fields.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/view/camera.h"

namespace ky {

// Records the requested size as the internal size and counts the call; the other figures keep
// their zeros, as nothing is drawn.
void NullRenderer::RenderFrame(Engine&, int width, int height) {
  stats_.internalWidth = width;
  stats_.internalHeight = height;
  ++frames_;
}

namespace {
// Colour channels of a renderer's per-object material, for animation clips.
template <class T>
void MaterialChannels(TypeBuilder<T>& b) {
  // Writing goes through material(), the object's own material, while reading goes through
  // drawnMaterial() and so does not ask for one. When no material is drawn, a colour channel reads
  // as 1 and an offset as 0, which amounts to untinted and unshifted.
  b.Animatable(
       "material.color.r", [](T& r, float v) { r.material()->color.r = v; },
       [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->color.r : 1.0f; })
      .Animatable(
          "material.color.g", [](T& r, float v) { r.material()->color.g = v; },
          [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->color.g : 1.0f; })
      .Animatable(
          "material.color.b", [](T& r, float v) { r.material()->color.b = v; },
          [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->color.b : 1.0f; })
      .Animatable(
          "material.color.a", [](T& r, float v) { r.material()->color.a = v; },
          [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->color.a : 1.0f; })
      .Animatable(
          "material.textureOffset.x", [](T& r, float v) { r.material()->textureOffset.x = v; },
          [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->textureOffset.x : 0.0f; })
      .Animatable(
          "material.textureOffset.y", [](T& r, float v) { r.material()->textureOffset.y = v; },
          [](T& r) { return r.drawnMaterial() ? r.drawnMaterial()->textureOffset.y : 0.0f; });
}
}  // namespace

void RegisterRenderComponents(ComponentRegistry& r) {
  // The strings below are the names scene data and clips use, so renaming one breaks content that
  // mentions it, even though the C++ members stay the same.
  RegisterCameraComponent(r);
  auto mr = r.Register<MeshRenderer>("MeshRenderer")
                .Field("material", &MeshRenderer::sharedMaterial)
                .Field("castShadows", &MeshRenderer::castShadows)
                .Field("receiveShadows", &MeshRenderer::receiveShadows);
  MaterialChannels(mr);
  auto sk = r.RegisterDerived<SkinnedMeshRenderer, MeshRenderer>("SkinnedMeshRenderer")
                .Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
  // Makes channels blendShape0 to blendShape3; weights past the fourth get no channel here. The
  // index is captured by value because the functions are kept after the loop variable is gone.
  for (int i = 0; i < 4; ++i)
    sk.Animatable(
        "blendShape" + std::to_string(i), [i](SkinnedMeshRenderer& s, float v) { s.SetBlendShapeWeight(i, v); },
        [i](SkinnedMeshRenderer& s) { return s.GetBlendShapeWeight(i); });
  auto mo = r.RegisterDerived<ModelRenderer, MeshRenderer>("ModelRenderer")
                .Field("model", &ModelRenderer::model)
                .Field("part", &ModelRenderer::part)
                .Field("skeleton", &ModelRenderer::skeleton);
  MaterialChannels(mo);
  // lightType is read through the FieldTraits in render_fields.h, so it takes "point" or "spot"
  // and anything else is a load error. A channel carries one float, which is why the colour is
  // split into three; the type and the shadows setting have no channel.
  r.Register<Light>("Light")
      .Field("lightType", &Light::lightType)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows)
      .Animatable("intensity", &Light::intensity)
      .Animatable("range", &Light::range)
      .Animatable("spotAngle", &Light::spotAngle)
      .Animatable(
          "color.r", [](Light& l, float v) { l.color.r = v; }, [](Light& l) { return l.color.r; })
      .Animatable(
          "color.g", [](Light& l, float v) { l.color.g = v; }, [](Light& l) { return l.color.g; })
      .Animatable(
          "color.b", [](Light& l, float v) { l.color.b = v; }, [](Light& l) { return l.color.b; });
  // fogMode likewise takes "linear", "exp" or "exp2". Only the single-number settings can be
  // animated: the two colours, the fog switch and its mode come from scene data alone.
  r.Register<RenderSettings>("RenderSettings")
      .Field("ambientColor", &RenderSettings::ambientColor)
      .Field("ambientIntensity", &RenderSettings::ambientIntensity)
      .Field("fog", &RenderSettings::fog)
      .Field("fogMode", &RenderSettings::fogMode)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("fogDensity", &RenderSettings::fogDensity)
      .Animatable("ambientIntensity", &RenderSettings::ambientIntensity)
      .Animatable("fogStart", &RenderSettings::fogStart)
      .Animatable("fogEnd", &RenderSettings::fogEnd)
      .Animatable("fogDensity", &RenderSettings::fogDensity);
}

// The content folder is a macro, so this path is fixed when the program is built.
std::string DefaultModelDir() { return std::string(KURAYAMI_CONTENT_DIR) + "/models"; }

// Only the renderer's address is handed over, so the caller must keep it alive for as long as the
// engine may use it.
void InstallRender(Engine& engine, Renderer& renderer, const std::string& modelDir) {
  std::string dir = modelDir.empty() ? DefaultModelDir() : modelDir;
  // The loader runs after this function has returned, so it holds its own copy of the folder. The
  // definition argument is ignored: a model comes entirely from its file.
  engine.assets().RegisterKind(Model::kKind,
                               [dir](std::string_view name, const FieldSource*) -> Result<std::unique_ptr<Asset>> {
                                 // The name comes from a scene: checked before it becomes a path.
                                 if (std::string bad = CheckDataName(name); !bad.empty())
                                   return Error{bad};
                                 // With the default folder, "creature" becomes the content folder
                                 // followed by /models/creature.glb.
                                 std::string path = dir + "/" + std::string(name) + ".glb";
                                 // Tested apart from loading so that a misspelt name is reported
                                 // with the path that was tried, rather than as a failure to read
                                 // a model.
                                 if (KindOfFile(path) == FileKind::Missing)
                                   return Error{"model '" + std::string(name) + "' not found (looked for " + path + ")"};
                                 auto m = LoadModel(path);
                                 if (!m) return Error{m.error()};
                                 return std::unique_ptr<Asset>(std::move(m.value()));
                               });
  // Unlike a model, a material has no file here: it is built from its definition in the data, so a
  // name without one is an error. Errors from reading the definition get the material's name put
  // in front, to show which one failed.
  engine.assets().RegisterKind(Material::kKind,
                               [](std::string_view name, const FieldSource* def) -> Result<std::unique_ptr<Asset>> {
                                 if (!def) return Error{"material '" + std::string(name) + "' has no definition"};
                                 auto m = Material::FromDefinition(*def);
                                 if (!m) return Error{"material '" + std::string(name) + "': " + m.error()};
                                 return std::unique_ptr<Asset>(std::move(m.value()));
                               });
  // Each scene the factory is run for gets a RenderWorld of its own, bound to that scene, so
  // renderers, lights and debug lines of different scenes stay apart.
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<RenderWorld>(s)); });
  engine.SetService<Renderer>(&renderer);
}

}  // namespace ky
