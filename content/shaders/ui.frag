// Images, raw images and text glyphs. Glyph pages hold coverage in red.
// One build per kind of quad (the renderer's UI pass picks it), so a pixel
// runs only its own path: UI_GLYPH for text, UI_RIPPLE for the ripple
// material, UI_BACKDROP_GLOW for a plain opaque backdrop that also draws
// the soft glow laid over it, neither for a plain image; UI_NOISE adds the
// video noise.
in vec2 vUv;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

uniform sampler2D uTex;
#ifdef UI_RIPPLE
uniform float uPulseAge;       // seconds since _StartTime last changed (< 0: no pulse yet)
uniform float _AnimationTime;  // seconds a pulse takes to reach the edge (0: 1 s)
uniform float _StartWidth;     // ring width when it starts, fraction of the radius (0: 0.3)
uniform float _Width;          // ring width at the edge (0: 0.05)
#endif
#ifdef UI_BACKDROP_GLOW
uniform vec2 uGlowCentre;  // window pixels
uniform vec2 uGlowScale;   // 1 / the glow rectangle's half size, in pixels
uniform vec4 uGlowColor;
#endif
#ifdef UI_NOISE
uniform float uTime;  // seconds since the program started
uniform float _Noise; // image material: 0 clean .. 1 full video noise
#endif

void main() {
#if defined(UI_RIPPLE)
  // A ring that grows from the centre to the rectangle's edge and fades.
  float duration = _AnimationTime > 0.0 ? _AnimationTime : 1.0;
  float p = uPulseAge / duration;
  float r = length(vUv * 2.0 - 1.0);
  float width = mix(_StartWidth > 0.0 ? _StartWidth : 0.3, _Width > 0.0 ? _Width : 0.05, clamp(p, 0.0, 1.0));
  float ring = (p < 0.0 || p > 1.0) ? 0.0 : 1.0 - smoothstep(0.0, width, abs(r - p));
  vec4 c = vec4(vColor.rgb, vColor.a * ring * (1.0 - p));
#elif defined(UI_GLYPH)
  vec4 c = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
#elif defined(UI_BACKDROP_GLOW)
  // The glow sprite's falloff, (1 - r)^2 to its inscribed circle, blended
  // over the backdrop as the blended quad would have been.
  float g = max(1.0 - length((gl_FragCoord.xy - uGlowCentre) * uGlowScale), 0.0);
  vec4 c = vec4(mix(vColor.rgb, uGlowColor.rgb, uGlowColor.a * g * g), vColor.a);
#else
  vec4 c = texture(uTex, vUv) * vColor;
#endif
#ifdef UI_NOISE
  vec2 cell = floor(gl_FragCoord.xy / 3.0) + vec2(floor(uTime * 24.0) * 7.0, 0.0);
  float n = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
  c.rgb = mix(c.rgb, vec3(n), 0.6 * clamp(_Noise, 0.0, 1.0));
#endif
  fragColor = c;
}
