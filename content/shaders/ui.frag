// Images, raw images and text glyphs. Glyph pages hold coverage in red.
in vec2 vUv;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

uniform sampler2D uTex;
uniform int uMode;    // 0 colour texture, 1 glyph coverage
uniform float uTime;  // seconds since the program started
uniform float _Noise; // image material: 0 clean .. 1 full video noise

void main() {
  vec4 t = texture(uTex, vUv);
  vec4 c = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
  if (_Noise > 0.0) {
    vec2 cell = floor(gl_FragCoord.xy / 3.0) + vec2(floor(uTime * 24.0) * 7.0, 0.0);
    float n = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    c.rgb = mix(c.rgb, vec3(n), 0.6 * clamp(_Noise, 0.0, 1.0));
  }
  fragColor = c;
}
