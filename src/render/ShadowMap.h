#pragma once
// The key light's shadow: depth seen from the light into a texture, fitted each frame to the
// box around the shadow casters, so its texels go to the tower and not the whole table.
#include "render/Gl.h"
#include "render/Mat4.h"
#include "render/SceneBatches.h"

namespace st {

struct LightFrame {
    Mat4 viewProjection;   // world to the light's clip space
    Mat4 worldToMap;       // world to shadow-map coordinates: x, y and depth in [0, 1]
    float texelWorld = 0;  // the world width of one texel
};

/// For a light shining along -towardLight, with a map of `size` texels square: across, the map
/// spans `fit` (the casters in view, whose shadows are seen); along the light, it takes in every
/// one of `casters`, so that those out of view still shadow what is in it. `fit` is not empty.
/// The span grows in steps and sits on whole texels, so that a moving caster does not make the
/// shadow's edges crawl.
LightFrame FitLight(Vec3 towardLight, const Bounds& fit, const Bounds& casters, int size);

/// Whether any part of the box falls within the map's span (its depth aside).
bool ReachesMap(const LightFrame& light, const Bounds& box);

class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Binds the map's framebuffer and viewport and clears its depth.
    void Begin() const;
    /// A depth texture set up for shadow lookups (sampler2DShadow), filtered 2 x 2.
    GLuint Texture() const { return texture_; }
    int Size() const { return size_; }

private:
    int size_;
    GLuint texture_ = 0, framebuffer_ = 0;
};

}  // namespace st
