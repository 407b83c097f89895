// Depth only: shadow casters seen from the shadowed spot light, and the
// opaque objects' depth laid down before they are lit. The position is
// worked out exactly as the lit shader does (and invariant), so the lit pass
// meets the same depth the pre-pass wrote.
layout(location = 0) in vec3 aPosition;
#ifdef KY_SKIN
// Skinned models, as the lit shader skins them.
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform vec4 uJointRows[KY_SKIN * 3];
#endif

uniform mat4 uModel;
uniform mat4 uViewProj;

invariant gl_Position;

#ifdef KY_SKIN
// Written as the lit shader writes it, so the two depths agree.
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
  vec4 world = uModel * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
#else
  vec4 world = uModel * vec4(aPosition, 1.0);
#endif
  gl_Position = uViewProj * world;
}
