#version 110
// Palette swap: a texel whose colour is one of the palette's base colours
// (uSrcColor) takes the matching swap colour (uDstColor); any other texel is
// drawn as it is. The texel's alpha is always kept.
//
// uTotalColors may exceed the 128 slots (a larger palette only uploads its
// first 128 pairs), so the loop stops at whichever is smaller.

uniform sampler2D uTexture;
uniform int uTotalColors;
uniform vec4 uSrcColor[128];
uniform vec4 uDstColor[128];

varying vec2 vTexCoord;
varying vec4 vColor;

// Wide enough for the 5- and 6-bit end points of compressed textures (about
// 4/255 off), narrow next to the gap between two colours of one palette.
const float kTolerance = 0.02;

void main() {
    vec4 texel = texture2D(uTexture, vTexCoord);
    vec3 colour = texel.rgb;
    // The closest base colour within the tolerance wins, so two near
    // colours of one palette never swap into each other's target.
    float best = kTolerance;
    for (int i = 0; i < 128; ++i) {
        if (i >= uTotalColors) break;
        vec3 d = abs(texel.rgb - uSrcColor[i].rgb);
        float gap = max(d.r, max(d.g, d.b));
        if (gap <= best) {
            best = gap;
            colour = uDstColor[i].rgb;
        }
    }
    gl_FragColor = vec4(colour, texel.a) * vColor;
}
