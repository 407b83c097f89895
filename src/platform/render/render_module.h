// The render module: meshes, materials, lights, cameras, fog, debug lines.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;
class Renderer;

// Registers Camera, MeshRenderer, SkinnedMeshRenderer, Light and RenderSettings.
void RegisterRenderComponents(ComponentRegistry& registry);
// Adds the "material" asset kind, the per-scene RenderWorld and `renderer`
// as the engine's Renderer service (the engine does not own it).
void InstallRender(Engine& engine, Renderer& renderer);

}  // namespace ky
