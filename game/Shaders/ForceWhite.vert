#version 110
// Fixed-function transform: ftransform() gives exactly the depth of the same
// quad drawn without a shader, so a depth-only pass and a shaded pass over it
// meet at equal depth.

varying vec2 vTexCoord;
varying vec4 vColor;

void main() {
    gl_Position = ftransform();
    vTexCoord = gl_MultiTexCoord0.xy;
    vColor = gl_Color;
}
