// Surfaces: world position, normal and texture coordinate for the fragment
// stage. The loader puts the version line (GLSL 3.30 core or ES 3.00) first.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef KY_SKIN
// Skinned models: up to four joints a vertex. Each joint's matrix comes as
// the three rows of its affine part (KY_SKIN joints).
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform vec4 uJointRows[KY_SKIN * 3];
#endif
// The baked light's atlas (level boxes only); after the joints' two.
layout(location = 5) in vec2 aLightUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uTexST;  // scale xy, offset zw
uniform mat4 uShadowMatrix;  // world to the shadowed light's texture space

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec2 vLightUv;
// Projective, so it interpolates linearly; the fragment stage divides.
out vec4 vShadowPos;

#ifdef KY_PROBES
// Baked light for what moves: six irradiances a probe (facing +x, -x, +y,
// -y, +z, -z), one after another along the texture's z; the grid's origin,
// 1 / spacing and size; irradiance stored as sqrt(E / uBakedRange).
uniform float uBakedRange;
uniform sampler3D uProbes;
uniform vec3 uProbeOrigin;
uniform vec3 uProbeInvSpacing;
uniform vec3 uProbeCount;
out vec3 vProbeLight;

// The probes' light for a surface facing n: the three directions it faces,
// each filtered over the eight probes around the point, blended by n
// squared. The point is kept to the grid, and each direction's lookup to
// its own part of the texture.
vec3 ProbeLight(vec3 p, vec3 n) {
  vec3 g = clamp((p - uProbeOrigin) * uProbeInvSpacing, vec3(0.0), uProbeCount - 1.0);
  vec2 xy = (g.xy + 0.5) / uProbeCount.xy;
  float part = 1.0 / 6.0;
  float z = (g.z + 0.5) * part / uProbeCount.z;
  vec3 sx = texture(uProbes, vec3(xy, z + (n.x >= 0.0 ? 0.0 : part))).rgb;
  vec3 sy = texture(uProbes, vec3(xy, z + (n.y >= 0.0 ? 2.0 : 3.0) * part)).rgb;
  vec3 sz = texture(uProbes, vec3(xy, z + (n.z >= 0.0 ? 4.0 : 5.0) * part)).rgb;
  vec3 w = n * n;
  return uBakedRange * (w.x * sx * sx + w.y * sy * sy + w.z * sz * sz);
}
#endif

// The depth pre-pass computes the same position; both are invariant so the
// depths match bit for bit.
invariant gl_Position;

#ifdef KY_SKIN
// The weighted joint matrix's three rows.
void SkinRows(out vec4 r0, out vec4 r1, out vec4 r2) {
  ivec4 j = ivec4(aJoints) * 3;
  r0 = aWeights.x * uJointRows[j.x] + aWeights.y * uJointRows[j.y] + aWeights.z * uJointRows[j.z] +
       aWeights.w * uJointRows[j.w];
  r1 = aWeights.x * uJointRows[j.x + 1] + aWeights.y * uJointRows[j.y + 1] + aWeights.z * uJointRows[j.z + 1] +
       aWeights.w * uJointRows[j.w + 1];
  r2 = aWeights.x * uJointRows[j.x + 2] + aWeights.y * uJointRows[j.y + 2] + aWeights.z * uJointRows[j.z + 2] +
       aWeights.w * uJointRows[j.w + 2];
}
#endif

void main() {
#ifdef KY_SKIN
  vec4 r0, r1, r2;
  SkinRows(r0, r1, r2);
  vec4 p = vec4(aPosition, 1.0);
  vec3 localPos = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  // Joints turn and move, they do not shear: the rows turn normals too.
  vec3 localNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#else
  vec3 localPos = aPosition;
  vec3 localNormal = aNormal;
#endif
  vec4 world = uModel * vec4(localPos, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * localNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vLightUv = aLightUv;
  vShadowPos = uShadowMatrix * world;
  gl_Position = uViewProj * world;
#ifdef KY_PROBES
  vProbeLight = ProbeLight(world.xyz, normalize(vNormal));
#endif
}
