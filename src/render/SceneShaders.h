/*
 * Draws the scene's depth, lit surfaces and backdrop on the GPU, from pieces of source joined into
 * whole programs. SceneRenderer puts kInstanceInputs before both mesh vertex shaders and kBackdrop
 * before the lit fragment shader, since GLSL needs a function declared ahead of its use. Both
 * passes place vertices through the same WorldPoint, so the shadow map matches the surfaces that
 * are lit. The lit pass fades towards the same Backdrop function that paints the room, so a faded
 * surface blends in without an edge. Attribute locations are repeated in SceneRenderer's Upload
 * and DrawRange and must agree.
 */
#pragma once
// GLSL ES 3.00 sources of the 3D pass (GlProgram adds the version and precision lines).
// Attributes: 0 position, 1 normal, 2 uv of the mesh; 3 to 5 the rows of world-from-local, 6 the
// colour, 7 the variant and 8 to 10 the occluders of the object the vertex belongs to.

namespace st::scene_shaders {

// WorldPoint multiplies by the three rows only; the fourth is always (0, 0, 0, 1) and is not sent.
// A row of (2, 0, 0, 5) takes x = 0.5 to 2 * 0.5 + 5 = 6. The occluders fill the 12 words exactly:
// four boxes of six halves are 24 halves, two to a word, so box k starts at word 3k and box 1 at
// aOccluders0.w. They must be declared as unsigned integers, to match the integer pointers set in
// DrawRange. Fixed locations let the depth shader leave colour, variant and occluders unread
// without moving the rest.
inline constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aVariant;
// Up to four boxes near the object that darken it, in its own frame: each a centre and half
// extents as six half floats, packed two to a word (none where the half extents are zero).
layout(location = 8) in uvec4 aOccluders0;
layout(location = 9) in uvec4 aOccluders1;
layout(location = 10) in uvec4 aOccluders2;

vec3 WorldPoint(vec3 p) {
    vec4 q = vec4(p, 1.0);
    return vec3(dot(aRow0, q), dot(aRow1, q), dot(aRow2, q));
}
)";

// Needs kInstanceInputs ahead of it for WorldPoint and aPosition. The matrix takes the world to
// the light's clip space, while the lit shader's uWorldToShadow takes it to map coordinates from 0
// to 1; both come from one LightFrame and have to describe the same span, or shadows would land
// beside their casters. The lit pass looks up a point moved off the surface along its normal, but
// here the position stays exact; the depth is pushed back by the polygon offset that ShadowPass
// sets.
inline constexpr const char* kShadowVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vec4(WorldPoint(aPosition), 1.0);
}
)";

// Writes nothing, because the pass is after depth alone: the rasteriser supplies that itself,
// polygon offset included. ES needs a fragment shader in the program all the same. Writing
// gl_FragDepth here would replace the offset depth, and a discard would generally stop the GPU
// from testing depth early.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The room behind the scene: the camera's background colour, lighter behind the tower and
// darker towards the floor and the corners. Only ever scales that colour, so black stays black.
// `at` runs from (0, 0) at the bottom left of the view to (1, 1).
inline constexpr const char* kBackdrop = R"(
uniform vec3 uBackground;
uniform vec2 uViewport;  // in pixels

float Vignette(vec2 at) {
    vec2 d = (at - vec2(0.5)) * vec2(uViewport.x / max(uViewport.x, uViewport.y), uViewport.y / max(uViewport.x, uViewport.y));
    return 1.0 - 0.45 * smoothstep(0.2, 0.75, length(d));
}

vec3 Backdrop(vec2 at) {
    float height = mix(0.62, 1.08, smoothstep(0.0, 0.85, at.y));
    vec2 g = (at - vec2(0.5, 0.62)) * vec2(uViewport.x / uViewport.y, 1.0);
    float glow = 1.0 + 0.22 * exp(-dot(g, g) * 5.0);
    return uBackground * height * glow * Vignette(at);
}
)";

// Covers the view with one triangle and no vertex buffer, so it is to be drawn as three vertices.
// Ids 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), which become the clip positions (-1, -1), (3,
// -1) and (-1, 3); the parts beyond 1 are clipped away, and there is no diagonal seam as between
// two triangles. With z equal to w it lies on the far plane, at depth 1, where a GL_LESS test
// against a depth cleared to 1 would reject it.
inline constexpr const char* kBackdropVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Needs kBackdrop ahead of it, and a viewport that starts at (0, 0), because gl_FragCoord counts
// from the framebuffer's corner. The lit shader works out `at` the same way, so a wholly faded
// surface gets exactly this colour. In a square view the background is scaled by about 1.22 in the
// glow's middle at (0.5, 0.62), and by about 0.62 * 1.01 * 0.56 = 0.35 in the bottom corners:
// floor shade, glow, vignette.
inline constexpr const char* kBackdropFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(Backdrop(gl_FragCoord.xy / uViewport), 1.0); }
)";

// Lighting is worked out per pixel in the object's own frame (unscaled: its axes, in world units,
// from its centre), where its box, its rounded edges and the boxes beside it are simple: what the
// light needs (its direction, up, the camera) is carried into that frame per object. Light is
// added in linear terms, and its square root scales the (gamma-encoded) colour.
inline constexpr const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uWorldToShadow;
uniform float uShadowOffset;
uniform vec3 uTowardLight;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uVariety;  // 1 where the texture repeats, so that it may be shifted
out vec4 vLocal;         // the point in the object's frame, and the distance along the view for fog
out vec3 vShadow;
out vec2 vUv;
flat out vec4 vHalfLayer;  // half extents in world units, and the texture layer
flat out vec3 vNormal;     // the face's normal, in the object's frame
flat out vec3 vToLight;
flat out vec3 vUp;
flat out vec3 vCamera;
flat out vec3 vColor;
flat out uvec4 vOccluders0, vOccluders1, vOccluders2;

void main() {
    vec3 world = WorldPoint(aPosition);
    vec3 a = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 b = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c = vec3(aRow0.z, aRow1.z, aRow2.z);
    vec3 len = vec3(length(a), length(b), length(c));
    float mirror = sign(dot(a, cross(b, c)));
    // The cofactors turn normals right under any scale; a mirror turns them back out.
    vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
    n = normalize(n) * mirror;
    mat3 toWorld = mat3(a / len.x, b / len.y, c / len.z);
    mat3 toLocal = transpose(toWorld);
    vec3 origin = vec3(aRow0.w, aRow1.w, aRow2.w);
    vec3 local = aPosition * len;
    vNormal = aNormal * mirror;
    vToLight = toLocal * uTowardLight;
    vUp = toLocal * vec3(0.0, 1.0, 0.0);
    vCamera = toLocal * (uCameraPosition - origin);
    vColor = aColor.rgb;
    vOccluders0 = aOccluders0;
    vOccluders1 = aOccluders1;
    vOccluders2 = aOccluders2;

    // A face across the box's clearly longest axis shows the texture's second layer (end grain),
    // laid by the face's size, so that it is never squashed: a repeat is the face's width.
    vec3 axis = abs(aNormal);
    vec3 others = (vec3(1.0) - axis) * len;
    float wide = max(others.x, max(others.y, others.z));
    float layer = dot(axis, len) > 1.5 * wide ? 1.0 : 0.0;
    vHalfLayer = vec4(len * 0.5, layer);
    vec2 uv = aUv;
    if (layer > 0.5) {
        // u across the face's wider side, v up its narrower one, from the face's corner.
        bool xWide = others.x >= others.y && others.x >= others.z;
        bool yWide = !xWide && others.y >= others.z;
        vec3 uAxis = xWide ? vec3(1.0, 0.0, 0.0) : yWide ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
        vec3 vAxis = (vec3(1.0) - axis - uAxis);
        vec3 fromCorner = local + len * 0.5;
        uv = vec2(dot(fromCorner, uAxis), dot(fromCorner, vAxis)) / wide;
    }
    // Each object shows another part of the texture: along the grain anywhere, across it so far
    // that the end grain's rings stay on the face.
    vUv = uv + uVariety * (layer > 0.5 ? vec2(aVariant * 0.5 - 0.25, 0.0) : vec2(aVariant, fract(aVariant * 2.618)));
    vLocal = vec4(local, dot(world - uCameraPosition, uCameraForward));
    // Looked up a little off the surface, along its normal, so that it does not shadow itself.
    vShadow = (uWorldToShadow * vec4(world + n * uShadowOffset, 1.0)).xyz;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The leaned normal feeds the occlusion probes, and both feed the light. The bevel is capped by
// the box: with a smallest half extent of 0.1 the radius is 0.03, and halfway in the lean is 0.5,
// squared 0.25, a tilt of 14 degrees. An occluder list must start in slot 0, since an empty
// halves[0] skips the whole search. Lookups off the map count as lit. Occlusion dims the key light
// by open squared but leaves 0.15 of the fill. The square root turns a quarter of the light into
// half the colour.
inline constexpr const char* kLitFragment = R"(
uniform highp sampler2DArray uAlbedo;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowSpread;  // in map coordinates
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uSurface;   // highlight strength, shininess, metal (0 to 1)
uniform float uBevel;    // radius of the rounded edges, in world units
uniform float uReceiver; // 1 for a large surface, which fades into the room towards its rim
uniform vec2 uFogRange;  // start, 1 / length
in vec4 vLocal;
in vec3 vShadow;
in vec2 vUv;
flat in vec4 vHalfLayer;
flat in vec3 vNormal;
flat in vec3 vToLight;
flat in vec3 vUp;
flat in vec3 vCamera;
flat in vec3 vColor;
flat in uvec4 vOccluders0, vOccluders1, vOccluders2;
out vec4 fragColor;

// Faces turned from the light get no key light, so what this says there does not matter.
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

float BoxDistance(vec3 q, vec3 centre, vec3 size) {
    vec3 d = abs(q - centre) - size;
    return length(max(d, 0.0)) + min(max(d.x, max(d.y, d.z)), 0.0);
}

// Distance from q to the nearest occluder.
float Nearest(vec3 q, vec3 centres[4], vec3 halves[4]) {
    float d = 1e4;
    for (int i = 0; i < 4; ++i)
        if (halves[i].x > 0.0) d = min(d, BoxDistance(q, centres[i], halves[i]));
    return d;
}

void main() {
    vec3 p = vLocal.xyz;
    vec3 size = vHalfLayer.xyz;
    // Rounded edges: within uBevel of an edge the normal leans out, to 45 degrees at the edge,
    // where the next face's leans to meet it.
    float r = min(uBevel, 0.3 * min(size.x, min(size.y, size.z)));
    vec3 across = vec3(1.0) - abs(vNormal);
    vec3 lean = clamp(1.0 - (size - abs(p)) / r, 0.0, 1.0) * across;
    vec3 n = normalize(vNormal + sign(p) * lean * lean);

    // Ambient occlusion from the boxes beside: how far into them the points a little out along
    // the normal reach. Gaps between sticks and the rounded edges that face a neighbour go dark.
    vec3 centres[4], halves[4];
    vec2 w0 = unpackHalf2x16(vOccluders0.x), w1 = unpackHalf2x16(vOccluders0.y), w2 = unpackHalf2x16(vOccluders0.z);
    vec2 w3 = unpackHalf2x16(vOccluders0.w), w4 = unpackHalf2x16(vOccluders1.x), w5 = unpackHalf2x16(vOccluders1.y);
    vec2 w6 = unpackHalf2x16(vOccluders1.z), w7 = unpackHalf2x16(vOccluders1.w), w8 = unpackHalf2x16(vOccluders2.x);
    vec2 w9 = unpackHalf2x16(vOccluders2.y), w10 = unpackHalf2x16(vOccluders2.z), w11 = unpackHalf2x16(vOccluders2.w);
    centres[0] = vec3(w0, w1.x); halves[0] = vec3(w1.y, w2);
    centres[1] = vec3(w3, w4.x); halves[1] = vec3(w4.y, w5);
    centres[2] = vec3(w6, w7.x); halves[2] = vec3(w7.y, w8);
    centres[3] = vec3(w9, w10.x); halves[3] = vec3(w10.y, w11);
    float occlusion = 0.0;
    if (halves[0].x > 0.0) {
        const float kNear = 0.06, kFar = 0.2, kStep = 0.04, kSlack = 0.02;
        occlusion = 0.6 * clamp(1.0 - Nearest(p + n * kNear, centres, halves) / kNear, 0.0, 1.0) +
                    0.4 * clamp(1.0 - Nearest(p + n * kFar, centres, halves) / kFar, 0.0, 1.0);
        // A rounded edge whose other face lies against a neighbour is the side of a groove: dark
        // across the whole rounding, though the box beside is flush with this face.
        for (int k = 0; k < 3; ++k) {
            if (lean[k] <= 0.0) continue;
            vec3 beyond = p;
            beyond[k] += sign(p[k]) * kStep;
            // Sticks a hair apart, or one standing out of the row by that, still make a groove.
            float covered = clamp(1.0 - (Nearest(beyond, centres, halves) - kSlack) / kStep, 0.0, 1.0);
            occlusion = max(occlusion, lean[k] * covered);
        }
    }
    float open = 1.0 - occlusion;

    vec3 texel = texture(uAlbedo, vec3(vUv, vHalfLayer.w)).rgb;
    vec3 albedo = texel * vColor;
    vec3 toLight = normalize(vToLight);
    vec3 toEye = normalize(vCamera - p);
    float facing = max(dot(n, toLight), 0.0);
    float key = Lit() * open * open;
    vec3 fill = mix(uGroundColor, uSkyColor, dot(n, vUp) * 0.5 + 0.5) * (1.0 - 0.85 * occlusion);
    float metal = uSurface.z;
    vec3 color = albedo * sqrt(fill + uLightColor * (facing * key)) * (1.0 - 0.55 * metal);
    // The key light's highlight, tinted by a metal; a metal also mirrors the room: bright above,
    // dark below, so its faces and rounded edges differ as they turn.
    vec3 halfway = normalize(toLight + toEye);
    float highlight = facing > 0.0 ? uSurface.x * pow(max(dot(n, halfway), 0.0), uSurface.y) * key : 0.0;
    vec3 tint = mix(vec3(1.0), albedo * 1.5, metal);
    vec3 mirrored = reflect(-toEye, n);
    float sky = smoothstep(-0.6, 0.7, dot(mirrored, vUp));
    vec3 room = mix(uGroundColor * 0.7, uSkyColor * 2.6, sky * sky) * open;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
    color += tint * (uLightColor * highlight + room * (metal * 0.75 + uSurface.x * fresnel * 0.6));

    vec2 at = gl_FragCoord.xy / uViewport;
    float fog = clamp((vLocal.w - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    // A large surface fades out well before its rim, so no edge of it is ever seen; and where it is
    // seen nearly edge on, so that its far side meets the room softly in a low view too.
    float rim = uReceiver * max(smoothstep(0.3, 0.88, length(p.xz) / min(size.x, size.z)),
                                1.0 - smoothstep(0.03, 0.16, dot(toEye, vNormal)));
    float fade = max(fog * fog, rim);
    color *= Vignette(at);
    if (fade > 0.0) color = mix(color, Backdrop(at), fade);
    fragColor = vec4(color, 1.0);
}
)";

}  // namespace st::scene_shaders
