/*
 * Finds the places where objects in view stand close over a larger one, and darkens the surface
 * round their foot. FindContacts turns the frame's batches into patches, and Draw uploads these as
 * per-instance data and stretches one quad over each. The fragment shader gives a grey factor that
 * blending multiplies into the colour already there, so the surfaces have to be drawn before Draw
 * runs. The constructor stores the attribute layout in the vertex array, which leaves Draw just
 * the buffer to refill.
 */
#include "render/ContactShadows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace st {

namespace {
// How far beyond the footprint the darkening reaches, and how dark it is under the object.
constexpr float kMargin = 0.7f;
// At full strength the surface under the object keeps 1 - 0.45 = 0.55 of its colour.
constexpr float kDarkness = 0.45f;

// aCorner runs from -1 to 1, so half extents of 0.5 and 0.1 give a quad reaching 1.2 and 0.8 from
// its centre. vLocal stays in world units along the footprint's axes, which keeps the margin
// equally wide for large and small objects. The 1e-4 floor prevents a division by zero when an
// axis has no horizontal length.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;  // xyz, strength
layout(location = 2) in vec4 aAxes;    // half extents as xz vectors
uniform mat4 uViewProjection;
uniform float uMargin;
out vec2 vLocal;
flat out vec2 vHalf;
flat out float vStrength;
void main() {
    vec2 u = aAxes.xy, v = aAxes.zw;
    vec2 extent = vec2(length(u), length(v));
    vec2 local = aCorner * (extent + uMargin);
    vec2 xz = aCentre.xz + u / max(extent.x, 1e-4) * local.x + v / max(extent.y, 1e-4) * local.y;
    vLocal = local;
    vHalf = extent;
    vStrength = aCentre.w;
    // Lifted a hair so that the surface it lies on does not hide it.
    gl_Position = uViewProjection * vec4(xz.x, aCentre.y + 0.01, xz.y, 1.0);
}
)";

// outside is the distance to the footprint's rectangle, 0 within it. At 0.35, half the margin,
// fade is 0.5 and its square 0.25, so strength 1 gives 1 - 0.45 * 0.25 = 0.8875. At the quad's
// edge the factor reaches 1, so no border shows.
constexpr const char* kFragment = R"(
uniform float uMargin;
uniform float uDarkness;
in vec2 vLocal;
flat in vec2 vHalf;
flat in float vStrength;
out vec4 fragColor;
void main() {
    float outside = length(max(abs(vLocal) - vHalf, vec2(0.0)));
    float fade = 1.0 - min(outside / uMargin, 1.0);
    fragColor = vec4(vec3(1.0 - uDarkness * vStrength * fade * fade), 1.0);
}
)";

// Horizontal() is a squared length, enough for comparing axes without a root.
struct Column {
    float x, y, z;
    float Horizontal() const { return x * x + z * z; }
};

// The rows are a row-major 3x4 transform, so column 1 is rows[1], rows[5] and rows[9]: the
// object's own axis in the world, scale included.
Column ColumnOf(const Instance& in, int c) { return {in.rows[c], in.rows[4 + c], in.rows[8 + c]}; }
}  // namespace

// A caster yields at most one patch. The order of the result is nearest first, because the casters
// are sorted before the limit applies.
std::vector<ContactPatch> FindContacts(const SceneBatches& batches) {
    const std::vector<Instance>& instances = batches.Instances();
    const std::vector<Bounds>& boxes = batches.InstanceBounds();
    std::vector<const Bounds*> surfaces;
    std::vector<std::pair<float, int>> casters;  // in view, with their distance to the camera
    for (const Batch& b : batches.Batches()) {
        // With first 10, seen 3, casters 5 and count 8, instances 10 to 12 are tested as casters
        // and 15 to 17 serve as surfaces; 13 and 14 are neither.
        for (int i = b.first; i < b.first + b.seen; ++i) casters.emplace_back(batches.Distance(i), i);
        for (int i = b.first + b.casters; i < b.first + b.count; ++i)
            surfaces.push_back(&boxes[static_cast<std::size_t>(i)]);
    }
    std::vector<ContactPatch> patches;
    if (surfaces.empty()) return patches;
    std::sort(casters.begin(), casters.end());
    for (const auto& [distance, i] : casters) {
        // The limit counts patches, not casters: an object that stands over nothing takes no
        // place.
        if (patches.size() == kMostContacts) break;
        const Bounds& box = boxes[static_cast<std::size_t>(i)];
        const float cx = (box.min.x + box.max.x) * 0.5f, cz = (box.min.z + box.max.z) * 0.5f;
        for (const Bounds* surface : surfaces) {
            const float gap = box.min.y - surface->max.y;
            // Resting (a little sunk counts: a body settles into its support) up to hovering.
            if (gap < -0.25f || gap > kContactReach) continue;
            // The centre of the box decides, not its whole footprint.
            if (cx < surface->min.x || cx > surface->max.x || cz < surface->min.z || cz > surface->max.z) continue;
            // The footprint spans the two axes of the object that lie flattest.
            const Instance& in = instances[static_cast<std::size_t>(i)];
            // For an upright stick the long axis has a horizontal length of 0 and sorts last,
            // leaving the two short ones as the footprint.
            Column axes[3] = {ColumnOf(in, 0), ColumnOf(in, 1), ColumnOf(in, 2)};
            std::sort(axes, axes + 3, [](const Column& p, const Column& q) { return p.Horizontal() > q.Horizontal(); });
            // A gap of 0.5 gives near 0.5 and a strength of 0.25; a sunk object's negative gap is
            // clamped to 0 and gives 1.
            const float near = 1 - std::clamp(gap, 0.0f, kContactReach) / kContactReach;
            patches.push_back({{cx, surface->max.y, cz},
                               near * near,
                               {axes[0].x * 0.5f, axes[0].z * 0.5f, axes[1].x * 0.5f, axes[1].z * 0.5f}});
            // The first surface that fits wins, in batch order.
            break;
        }
    }
    return patches;
}

// Needs a current GL context. Each glVertexAttribPointer call captures the buffer bound at that
// moment, so corners_ and patches_ must be bound before their own attributes.
ContactShadows::ContactShadows() : program_("contact shadows", kVertex, kFragment) {
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &corners_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &patches_);
    glBindBuffer(GL_ARRAY_BUFFER, patches_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ContactPatch),
                          reinterpret_cast<const void*>(offsetof(ContactPatch, centre)));
    // A divisor of 1 advances the attribute once per patch instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ContactPatch),
                          reinterpret_cast<const void*>(offsetof(ContactPatch, axes)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ContactShadows::~ContactShadows() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &corners_);
    glDeleteBuffers(1, &patches_);
}

void ContactShadows::Draw(const Mat4& viewProjection, const std::vector<ContactPatch>& patches, RenderStats& stats) {
    if (patches.empty() || !program_.Valid()) return;
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glUniform1f(program_.Uniform("uMargin"), kMargin);
    glUniform1f(program_.Uniform("uDarkness"), kDarkness);
    glBindBuffer(GL_ARRAY_BUFFER, patches_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(patches.size() * sizeof(ContactPatch)), patches.data(),
                 GL_STREAM_DRAW);
    // Multiplies what is there; overlapping patches darken each other, as near objects do.
    glEnable(GL_BLEND);
    // The source is scaled by the colour on screen and that colour by 0: 0.8 on screen and a
    // factor of 0.55 leave 0.44.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    // Without depth writes a patch cannot hide another that overlaps it.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    // The two axes come sorted by length, so a quad may wind either way and culling could drop it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(patches.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

}  // namespace st
