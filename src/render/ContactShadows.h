#pragma once
// Soft dark patches where a small object rests on, or hovers just above, a large one (the
// tower's bottom row on the table): the sky light that the object keeps off the surface round
// its foot. The shadow map gives the key light's shadow; this grounds the object on every side.
#include <vector>

#include "render/Gl.h"
#include "render/GlProgram.h"
#include "render/Mat4.h"
#include "render/RenderStats.h"
#include "render/SceneBatches.h"

namespace st {

/// A patch on a horizontal surface: its centre (y the surface's height), how dark it is, and
/// the object's footprint as two half extents, world xz vectors.
struct ContactPatch {
    float centre[3];
    float strength;  // 1 resting, falling to 0 at kContactReach above the surface
    float axes[4];   // u.x, u.z, v.x, v.z
};

inline constexpr float kContactReach = 1.0f;
/// At most this many patches a frame, the nearest to the camera first: in a heap the lower
/// sticks' patches hide under the upper ones and would cost much for nothing.
inline constexpr std::size_t kMostContacts = 48;

/// Patches for the casters in view that stand over the top of a large object.
std::vector<ContactPatch> FindContacts(const SceneBatches& batches);

/// Draws patches over the scene already in the bound framebuffer, multiplying its colour.
class ContactShadows {
public:
    ContactShadows();
    ~ContactShadows();
    ContactShadows(const ContactShadows&) = delete;
    ContactShadows& operator=(const ContactShadows&) = delete;

    void Draw(const Mat4& viewProjection, const std::vector<ContactPatch>& patches, RenderStats& stats);

private:
    GlProgram program_;
    GLuint vao_ = 0, corners_ = 0, patches_ = 0;
};

}  // namespace st
