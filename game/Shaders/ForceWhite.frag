#version 110
// White flash: the sprite's silhouette in plain white. The texel's alpha
// shapes it; the vertex colour's alpha can still fade it.

uniform sampler2D uTexture;

varying vec2 vTexCoord;
varying vec4 vColor;

void main() {
    float alpha = texture2D(uTexture, vTexCoord).a;
    gl_FragColor = vec4(1.0, 1.0, 1.0, alpha * vColor.a);
}
