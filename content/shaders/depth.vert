// Depth only: shadow casters seen from the shadowed spot light, and the
// opaque objects' depth laid down before they are lit. The position is
// worked out exactly as the lit shader does (and invariant), so the lit pass
// meets the same depth the pre-pass wrote.
layout(location = 0) in vec3 aPosition;

uniform mat4 uModel;
uniform mat4 uViewProj;

invariant gl_Position;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
}
