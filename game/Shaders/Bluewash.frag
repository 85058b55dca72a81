#version 110
// Blue wash: the sprite's brightness redrawn in blue, with a little of its
// own colour left so shapes stay readable. Alpha is kept.

uniform sampler2D uTexture;

varying vec2 vTexCoord;
varying vec4 vColor;

void main() {
    vec4 texel = texture2D(uTexture, vTexCoord);
    float luma = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 wash = vec3(0.15, 0.35, 1.0) * (0.35 + 0.65 * luma);
    gl_FragColor = vec4(mix(texel.rgb, wash, 0.75), texel.a) * vColor;
}
