// UI quads, already in clip space (overlay canvases map screen pixels,
// camera canvases go through their camera on the CPU).
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

out vec2 vUv;
out vec4 vColor;

void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = aClip;
}
