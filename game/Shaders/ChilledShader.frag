#version 110
// Chilled: an icy tint laid over a frozen sprite. It is drawn a second time
// with additive blending on top of the normal drawing, so the output is the
// light to add: mostly blue, a little more on bright parts. Alpha is kept.

uniform sampler2D uTexture;

varying vec2 vTexCoord;
varying vec4 vColor;

void main() {
    vec4 texel = texture2D(uTexture, vTexCoord);
    float luma = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 ice = vec3(0.05, 0.22, 0.45) + 0.15 * luma;
    gl_FragColor = vec4(ice, texel.a) * vColor;
}
