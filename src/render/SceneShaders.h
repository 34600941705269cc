/*
 * Places instanced meshes in the world, then shades them with a key light, a fill between ground
 * and sky colour, shadow and fog. The instance inputs have no main and are put in front of either
 * vertex shader, both of which call WorldPoint. The shadow pair leaves only depth, which the lit
 * pair reads back through uShadowMap. Between the lit shaders travel two flat colours, one lit and
 * one shaded, and the shadow lookup chooses between them per pixel. Their outputs and inputs must
 * agree in name, type and `flat`.
 */
#pragma once
// GLSL ES 3.00 sources of the 3D pass (GlProgram adds the version and precision lines).
// Attributes: 0 position, 1 normal, 2 uv of the mesh; 3 to 5 the rows of world-from-local, 6 the
// colour and 7 the variant of the object the vertex belongs to.

namespace st::scene_shaders {

// The location numbers are repeated in Upload and DrawRange of the scene renderer, so a change
// here needs one there. WorldPoint sets w to 1 so that each row's fourth number moves the point:
// the row (1, 0, 0, 5) takes x = 2 to 7.
inline constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aVariant;

vec3 WorldPoint(vec3 p) {
    vec4 q = vec4(p, 1.0);
    return vec3(dot(aRow0, q), dot(aRow1, q), dot(aRow2, q));
}
)";

// Uses the same WorldPoint as the lit shader, so the depth stored and the point looked up later
// come from the same position.
inline constexpr const char* kShadowVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vec4(WorldPoint(aPosition), 1.0);
}
)";

// Has nothing to write: the map has no colour attachment, and depth is stored without the shader's
// help. A program must still have a fragment stage.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Faces are flat, so the light that does not depend on the pixel is worked out per face in
// the vertex shader; the fragment shader adds texture, shadow, highlight and fog. Light is
// added in linear terms, and its square root scales the (gamma-encoded) colour.
inline constexpr const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uWorldToShadow;
uniform float uShadowOffset;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec2 uSurface;  // highlight strength, shininess
uniform float uVariety;  // 1 where the texture repeats, so that it may be shifted
out vec2 vUv;
out vec3 vShadow;
out vec2 vHighlightDepth;  // the key light's highlight, and the distance along the view for fog
flat out vec3 vLit;        // the colour times the light where the key light reaches
flat out vec3 vShade;      // and where it is shadowed
flat out float vLayer;

void main() {
    vec3 world = WorldPoint(aPosition);
    vec3 a = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 b = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c = vec3(aRow0.z, aRow1.z, aRow2.z);
    // The cofactors turn normals right under any scale; a mirror turns them back out.
    vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
    n = normalize(n) * sign(dot(a, cross(b, c)));
    // A face across the box's clearly longest axis shows the texture's second layer (end grain).
    vec3 len = vec3(length(a), length(b), length(c));
    vec3 axis = abs(aNormal);
    vec3 others = (vec3(1.0) - axis) * len;
    vLayer = dot(axis, len) > 1.5 * max(others.x, max(others.y, others.z)) ? 1.0 : 0.0;

    vec3 fill = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float facing = max(dot(n, uTowardLight), 0.0);
    vLit = aColor.rgb * sqrt(fill + uLightColor * facing);
    vShade = aColor.rgb * sqrt(fill);
    // Each object shows another part of the texture: along the grain anywhere, across it so far
    // that the end grain's rings stay on the face.
    vUv = aUv + uVariety * (vLayer > 0.5 ? vec2(aVariant * 0.5 - 0.25, 0.0) : vec2(aVariant, fract(aVariant * 2.618)));
    // Per vertex: a box face is small against its distance to the camera, and the table is matt.
    vec3 halfway = normalize(uTowardLight + normalize(uCameraPosition - world));
    float highlight = facing > 0.0 ? uSurface.x * pow(max(dot(n, halfway), 0.0), uSurface.y) : 0.0;
    vHighlightDepth = vec2(highlight, dot(world - uCameraPosition, uCameraForward));
    // Looked up a little off the surface, along its normal, so that it does not shadow itself.
    vShadow = (uWorldToShadow * vec4(world + n * uShadowOffset, 1.0)).xyz;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lit() gives 1 for full light and 0 for full shadow. If either tap falls outside the map the
// point counts as lit, so the map's edge texels are not stretched over the rest of the table. The
// highlight is multiplied by the same value and so vanishes in shadow. Fog is squared to set in
// gently: with a start of 22 and a length of 28, a distance of 36 gives 0.5 and so a quarter of
// the fog colour.
inline constexpr const char* kLitFragment = R"(
uniform highp sampler2DArray uAlbedo;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowSpread;  // in map coordinates
uniform vec3 uLightColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, 1 / length
in vec2 vUv;
in vec3 vShadow;
in vec2 vHighlightDepth;
flat in vec3 vLit;
flat in vec3 vShade;
flat in float vLayer;
out vec4 fragColor;

// Faces turned from the light have vLit equal to vShade, so what this says there does not matter.
float Lit() {
    if (uShadowOn < 0.5) return 1.0;
    // Two filtered taps, mirrored about the point and shifted differently at each pixel: a soft
    // edge a few texels wide for the price of two lookups.
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec2 offset = (vec2(n, fract(n * 1.618034 + 0.31)) * 2.0 - 1.0) * uShadowSpread;
    vec2 a = vShadow.xy + offset, b = vShadow.xy - offset;
    if (any(lessThan(min(a, b), vec2(0.0))) || any(greaterThan(max(a, b), vec2(1.0)))) return 1.0;
    return 0.5 * (texture(uShadowMap, vec3(a, vShadow.z)) + texture(uShadowMap, vec3(b, vShadow.z)));
}

void main() {
    vec3 texel = texture(uAlbedo, vec3(vUv, vLayer)).rgb;
    float lit = Lit();
    vec3 color = texel * mix(vShade, vLit, lit) + uLightColor * (vHighlightDepth.x * lit);
    float fog = clamp((vHighlightDepth.y - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), 1.0);
}
)";

}  // namespace st::scene_shaders
