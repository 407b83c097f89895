// Forward lighting for a dark scene: ambient, up to eight spot and point
// lights (the first of them may have a shadow map), emission and distance
// fog. Each draw is given only the lights that reach its object, spots
// first.
//
// Written for a renderer that may run on the CPU: the per-light work is
// branch-free, and whatever holds for a whole draw or frame is a separate
// build of this shader rather than a branch or a loop of varying length:
//   KY_SPOTS, KY_POINTS  how many spot and point lights the draw has
//   KY_SHADOW  the first light is the shadowed spot
//   KY_NOISE   the television's static
//   KY_UNLIT   colour and emission only
//   KY_FOG     0 none, 1 linear, 2 exponential, 3 exponential squared
//   KY_FINISH  the camera's grain and vignette
//   KY_GAMMA   the player's brightness is not 1
//   KY_BAKED   the level's lamps, bounce and ambient come from the baked
//              atlas (a level box): only the lights that change stay live
//   KY_PROBES  the same from the baked probes, per vertex (anything else
//              in a level with baked light: doors, the creature, items,
//              the hands)
#ifndef KY_FOG
#define KY_FOG 0
#endif
#ifndef KY_SPOTS
#define KY_SPOTS 0
#endif
#ifndef KY_POINTS
#define KY_POINTS 0
#endif
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;  // the shadowed light's texture space, before the divide
in vec2 vLightUv;

layout(location = 0) out vec4 fragColor;

#define MAX_LIGHTS 8
uniform vec4 uLightPosRange[MAX_LIGHTS];  // position, 1 / range^2
// A spot's cone as dot(toward the light, xyz) / distance + w: the direction
// and the outer cosine scaled by -1 / (cos inner - cos outer).
uniform vec4 uLightDirCos[MAX_LIGHTS];
uniform vec4 uLightColorCos[MAX_LIGHTS];  // colour x intensity
uniform sampler2DShadow uShadowMap;

uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec4 uFogParams;  // linear: distance scale and offset; density; mode (0 off, 1 linear, 2 exp, 3 exp2)

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uTime;   // seconds since the program started
uniform float uGamma;  // the player's brightness: colours are raised to 1 / uGamma
uniform vec4 uFinish;    // grain: scale per hash step, 1 - grain; vignette
uniform uint uGrainSeed;  // the frame's share of the grain's hash
uniform vec4 uVignette;  // a pixel to its distance from the middle, 1 in the corners: scale xy, offset zw

// Baked light: irradiance is stored as sqrt(E / uBakedRange) a channel.
uniform float uBakedRange;
#ifdef KY_BAKED
uniform sampler2D uLightmap;
#endif
#ifdef KY_PROBES
in vec3 vProbeLight;  // looked up per vertex: what the probes use is small and low-poly
#endif

// Material properties (set per material, 0 when it has none):
uniform float _Noise;  // 0 clean .. 1 a surface of flickering static (a television)

// The light's depth map compared with bilinear filtering: one lookup blends
// the four nearest texels, which keeps the edge soft. At the picture's low
// resolution a wider filter changes nothing a player can see, and each
// lookup is four texel reads on a software renderer.
//
// No bounds are checked: the map's frustum holds the whole cone and reaches
// as far as the light, so wherever the lookup would fall outside it the
// cone or the distance has already made the light dark. w is only kept off
// zero, so that behind the light the coordinates stay finite. The depth
// bias is in the light's matrix.
float ShadowFactor() {
  return textureProj(uShadowMap, vec4(vShadowPos.xyz, max(vShadowPos.w, 1e-6)));
}

// The camera's finish: one factor the colour is scaled by. The grain is a
// factor around 1 that changes with every pixel and frame, so a dark frame
// stays as dark on average and black stays black; the vignette darkens
// toward the corners.
//
// The grain's hash is integer arithmetic (a few multiplies and shifts),
// which on a renderer that runs on the CPU costs a fraction of a sine. It
// comes out as a whole number below 2^24, which the grain maps to
// 1 - grain .. 1 + grain in one multiply-add.
float GrainHash() {
  uvec2 p = uvec2(ivec2(gl_FragCoord.xy));
  uint h = (p.x * 0x8da6b343u) ^ (p.y * 0xd8163841u) ^ uGrainSeed;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return float(int(h >> 8));
}

float Finish() {
  float grain = uFinish.y + uFinish.x * GrainHash();
  float r = length(gl_FragCoord.xy * uVignette.xy + uVignette.zw);
  return grain * (1.0 - uFinish.z * smoothstep(0.45, 1.0, r));
}

// How much of light i reaches this point at full strength, before its
// cone; the way toward it and 1 / its distance. (The unit direction is
// never formed: each dot product with it is scaled instead.)
float Falloff(int i, out vec3 toLight, out float invDist) {
  toLight = uLightPosRange[i].xyz - vWorldPos;
  float d2 = max(dot(toLight, toLight), 1e-8);
  invDist = inversesqrt(d2);
  float r2 = d2 * uLightPosRange[i].w;  // (distance / range)^2
  float fade = max(1.0 - r2, 0.0);  // r2 is never below 0
  return fade * fade / (1.0 + 4.0 * r2);
}


float FogFactor(float dist) {
#if KY_FOG == 1
  // (end - dist) / (end - start) as one multiply-add: no divide per pixel.
  return clamp(dist * uFogParams.x + uFogParams.y, 0.0, 1.0);
#elif KY_FOG == 2
  return exp(-uFogParams.z * dist);
#elif KY_FOG == 3
  float d = uFogParams.z * dist;
  return exp(-d * d);
#else
  return 1.0;
#endif
}

void main() {
  vec4 albedo = texture(uMainTex, vUv) * uColor;
  vec3 emission = uEmission;
#ifdef KY_NOISE
  vec2 cell = floor(vUv * 64.0) + vec2(floor(uTime * 24.0) * 13.0, 0.0);
  float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
  emission += vec3(noise) * clamp(_Noise, 0.0, 1.0);
#endif
  vec3 color;
#ifdef KY_UNLIT
  color = albedo.rgb + emission;
#else
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if defined(KY_BAKED)
    vec3 baked = texture(uLightmap, vLightUv).rgb;
    vec3 light = uBakedRange * baked * baked;
#elif defined(KY_PROBES)
    vec3 light = vProbeLight;
#else
    vec3 light = uAmbient;
#endif
#ifdef KY_SHADOW
    float shadow = ShadowFactor();
#else
    float shadow = 1.0;
#endif
    for (int i = 0; i < KY_SPOTS; ++i) {
      vec3 l;
      float invDist;
      float fade = Falloff(i, l, invDist);
      // smoothstep from the outer to the inner cone
      float t = clamp(dot(l, uLightDirCos[i].xyz) * invDist + uLightDirCos[i].w, 0.0, 1.0);
      float cone = t * t * (3.0 - 2.0 * t);
      float lambert = max(dot(n, l), 0.0) * invDist;
      light += uLightColorCos[i].rgb * (lambert * fade * cone * (i == 0 ? shadow : 1.0));
    }
    for (int i = KY_SPOTS; i < KY_SPOTS + KY_POINTS; ++i) {
      vec3 l;
      float invDist;
      float fade = Falloff(i, l, invDist);
      light += uLightColorCos[i].rgb * (max(dot(n, l), 0.0) * invDist * fade);
    }
    color = albedo.rgb * light + emission;
  }
#endif
  float fog = FogFactor(length(vWorldPos - uCameraPos));
#ifdef KY_FINISH
  // The finish scales the fogged colour: the colour and the fog's colour
  // each weighted by its share, in one blend.
  float finish = Finish();
  float seen = fog * finish;
  vec3 c = color * seen + uFogColor.rgb * (finish - seen);
#else
  vec3 c = mix(uFogColor.rgb, color, fog);
#endif
#ifdef KY_GAMMA
  // The target clamps what it stores; only the curve needs no negatives.
  c = pow(max(c, vec3(0.0)), vec3(1.0 / uGamma));
#endif
  fragColor = vec4(c, albedo.a);
}
