#version 110
// Doubly chilled: the chilled tint, stronger and paler, for a sprite frozen
// twice over. Drawn additively like the single tint. Alpha is kept.

uniform sampler2D uTexture;

varying vec2 vTexCoord;
varying vec4 vColor;

void main() {
    vec4 texel = texture2D(uTexture, vTexCoord);
    float luma = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 ice = vec3(0.25, 0.5, 0.8) + 0.2 * luma;
    gl_FragColor = vec4(min(ice, vec3(1.0)), texel.a) * vColor;
}
