// The render module: meshes, materials, lights, cameras, fog, debug lines.
#pragma once
#include <string>

namespace ky {

class ComponentRegistry;
class Engine;
class Renderer;

// Registers Camera, MeshRenderer, SkinnedMeshRenderer, ModelRenderer, Light
// and RenderSettings.
void RegisterRenderComponents(ComponentRegistry& registry);
// Adds the "material" and "model" asset kinds (models are NAME.glb files in
// `modelDir`, the shipped content's models folder when empty), the
// per-scene RenderWorld and `renderer` as the engine's Renderer service (the
// engine does not own it).
void InstallRender(Engine& engine, Renderer& renderer, const std::string& modelDir = "");
// The shipped content's models folder.
std::string DefaultModelDir();

}  // namespace ky
