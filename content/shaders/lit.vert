// Surfaces: world position, normal and texture coordinate for the fragment
// stage. The loader puts the version line (GLSL 3.30 core or ES 3.00) first.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uTexST;  // scale xy, offset zw
uniform mat4 uShadowMatrix;  // world to the shadowed light's texture space

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
// Projective, so it interpolates linearly; the fragment stage divides.
out vec4 vShadowPos;

// The depth pre-pass computes the same position; both are invariant so the
// depths match bit for bit.
invariant gl_Position;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vShadowPos = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
