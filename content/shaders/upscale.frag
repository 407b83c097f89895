// One texel of the picture per window pixel, nearest, nothing else.
in vec2 vUv;
uniform sampler2D uPicture;
layout(location = 0) out vec4 fragColor;

void main() { fragColor = texture(uPicture, vUv); }
