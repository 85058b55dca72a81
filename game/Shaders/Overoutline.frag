#version 110
// Outline for a sprite seen through scenery: its silhouette as a faint blue
// fill with a bright one-pixel rim. A texel is on the rim when a neighbour
// one screen pixel away is transparent (the texture's border counts as
// transparent), so the rim keeps its width whatever the sprite's scale.

uniform sampler2D uTexture;

varying vec2 vTexCoord;
varying vec4 vColor;

const vec4 kRim = vec4(0.55, 0.85, 1.0, 1.0);
const vec4 kFill = vec4(0.2, 0.4, 0.85, 0.45);

void main() {
    // Derivatives first: they are undefined once fragments diverge.
    vec2 dx = dFdx(vTexCoord);
    vec2 dy = dFdy(vTexCoord);
    vec4 texel = texture2D(uTexture, vTexCoord);
    float around = min(min(texture2D(uTexture, vTexCoord + dx).a, texture2D(uTexture, vTexCoord - dx).a),
                       min(texture2D(uTexture, vTexCoord + dy).a, texture2D(uTexture, vTexCoord - dy).a));
    vec4 colour = around <= 0.0 ? kRim : kFill;
    // Transparent texels stay transparent (the alpha test drops them).
    gl_FragColor = vec4(colour.rgb, colour.a * step(0.001, texel.a)) * vColor;
}
