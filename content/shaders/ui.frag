// Images, raw images and text glyphs. Glyph pages hold coverage in red.
in vec2 vUv;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

uniform sampler2D uTex;
uniform int uMode;    // 0 colour texture, 1 glyph coverage, 2 ripple
uniform float uPulseAge;       // ripple: seconds since _StartTime last changed (< 0: no pulse yet)
uniform float _AnimationTime;  // ripple: seconds a pulse takes to reach the edge (0: 1 s)
uniform float _StartWidth;     // ripple: ring width when it starts, fraction of the radius (0: 0.3)
uniform float _Width;          // ripple: ring width at the edge (0: 0.05)
uniform float uTime;  // seconds since the program started
uniform float _Noise; // image material: 0 clean .. 1 full video noise

void main() {
  vec4 t = texture(uTex, vUv);
  vec4 c = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
  if (uMode == 2) {
    // A ring that grows from the centre to the rectangle's edge and fades.
    float duration = _AnimationTime > 0.0 ? _AnimationTime : 1.0;
    float p = uPulseAge / duration;
    float r = length(vUv * 2.0 - 1.0);
    float width = mix(_StartWidth > 0.0 ? _StartWidth : 0.3, _Width > 0.0 ? _Width : 0.05, clamp(p, 0.0, 1.0));
    float ring = (p < 0.0 || p > 1.0) ? 0.0 : 1.0 - smoothstep(0.0, width, abs(r - p));
    c = vec4(vColor.rgb, vColor.a * ring * (1.0 - p));
  }
  if (_Noise > 0.0) {
    vec2 cell = floor(gl_FragCoord.xy / 3.0) + vec2(floor(uTime * 24.0) * 7.0, 0.0);
    float n = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    c.rgb = mix(c.rgb, vec3(n), 0.6 * clamp(_Noise, 0.0, 1.0));
  }
  fragColor = c;
}
