// Forward lighting for a dark scene: ambient, up to eight spot and point
// lights (one of them with a shadow map), emission and distance fog.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;

layout(location = 0) out vec4 fragColor;

#define MAX_LIGHTS 8
uniform int uLightCount;
uniform vec4 uLightPosRange[MAX_LIGHTS];  // position, range
uniform vec4 uLightDirCos[MAX_LIGHTS];    // direction, cos of the outer half-angle (-2: point light)
uniform vec4 uLightColorCos[MAX_LIGHTS];  // colour x intensity, cos of the inner half-angle
uniform int uShadowLight;                 // index of the shadowed light, -1 for none
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;

uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec4 uFogParams;  // start, end, density, mode (0 off, 1 linear, 2 exp, 3 exp2)

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uReceiveShadows;
uniform float uTime;   // seconds since the program started
uniform float uGamma;  // the player's brightness: colours are raised to 1 / uGamma

// Material properties (set per material, 0 when it has none):
uniform float _Noise;  // 0 clean .. 1 a surface of flickering static (a television)

float ShadowFactor() {
  vec4 s = uShadowMatrix * vec4(vWorldPos, 1.0);
  if (s.w <= 0.0) return 1.0;
  vec3 p = s.xyz / s.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = 0.0015;
  float sum = 0.0;
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
  return sum * 0.25;
}

float FogFactor(float dist) {
  int mode = int(uFogParams.w + 0.5);
  if (mode == 1) return clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (mode == 2) return exp(-uFogParams.z * dist);
  if (mode == 3) {
    float d = uFogParams.z * dist;
    return exp(-d * d);
  }
  return 1.0;
}

void main() {
  vec4 albedo = texture(uMainTex, vUv) * uColor;
  vec3 emission = uEmission;
  if (_Noise > 0.0) {
    vec2 cell = floor(vUv * 64.0) + vec2(floor(uTime * 24.0) * 13.0, 0.0);
    float n = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    emission += vec3(n) * clamp(_Noise, 0.0, 1.0);
  }
  vec3 color;
  if (uUnlit != 0) {
    color = albedo.rgb + emission;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      if (i >= uLightCount) break;
      vec3 toLight = uLightPosRange[i].xyz - vWorldPos;
      float dist = length(toLight);
      vec3 l = toLight / max(dist, 1e-4);
      float r = dist / max(uLightPosRange[i].w, 1e-4);
      float fade = clamp(1.0 - r * r, 0.0, 1.0);
      fade = fade * fade / (1.0 + 4.0 * r * r);
      float cone = 1.0;
      if (uLightDirCos[i].w > -1.5) cone = smoothstep(uLightDirCos[i].w, uLightColorCos[i].w, dot(-l, uLightDirCos[i].xyz));
      float lambert = max(dot(n, l), 0.0);
      float shadow = (i == uShadowLight && uReceiveShadows != 0) ? ShadowFactor() : 1.0;
      light += uLightColorCos[i].rgb * (lambert * fade * cone * shadow);
    }
    color = albedo.rgb * light + emission;
  }
  float f = FogFactor(length(vWorldPos - uCameraPos));
  fragColor = vec4(pow(max(mix(uFogColor.rgb, color, f), vec3(0.0)), vec3(1.0 / uGamma)), albedo.a);
}
