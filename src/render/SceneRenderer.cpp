/*
 * Renders one frame of the world's meshes with OpenGL: a depth pass from the light, a lit pass
 * from the camera, then contact shadows. Draw collects the live renderers into batches, narrows
 * them to what can shadow the view, looks for occluders, and only then copies the instances to one
 * GPU buffer, so a change made to them after that copy would not be drawn. A batch names a mesh, a
 * texture and a run of that buffer, and the passes differ in which part of the run they draw. GPU
 * meshes stay between frames, by mesh id.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "render/Backdrop.h"
#include "render/ContactShadows.h"
#include "render/Gl.h"
#include "render/GlProgram.h"
#include "render/Mat4.h"
#include "render/MeshIndex.h"
#include "render/Occluders.h"
#include "render/SceneBatches.h"
#include "render/SceneShaders.h"
#include "render/ShadowMap.h"
#include "render/TextureLibrary.h"
#include "runtime/Camera.h"
#include "runtime/World.h"

namespace st {

namespace {
constexpr int kShadowMapSize = 768;
// Half the width of a shadow's soft edge in world units, and at least in texels of the map.
constexpr float kShadowSpread = 0.05f, kShadowSpreadTexels = 1.2f;
// A mesh content unused this long gives its GPU copy back.
constexpr long long kKeepMeshFrames = 300;

// The key light comes from above, to the left and a little in front of the default view.
const Vec3 kTowardLight = Vec3{-0.55f, 0.8f, -0.6f}.Normalized();
// With the sky's colour this may exceed 1, since the shader scales the texture by the light's
// square root: an unshadowed level top gets 0.34 + 1.12 * 0.70 = 1.12 red, so a factor of 1.06.
constexpr Vec3 kLightColor{1.12f, 1.04f, 0.92f};
constexpr Vec3 kSkyColor{0.34f, 0.37f, 0.44f};
constexpr Vec3 kGroundColor{0.20f, 0.16f, 0.13f};
// Far things fade into the room's backdrop, so nothing shows a hard horizon.
constexpr float kFogStart = 22, kFogLength = 28;
// The radius of the rounded edges of boxes, in world units (a thin box's are smaller).
constexpr float kBevel = 0.07f;

// A mesh on the GPU; the objects of a batch are the instances of one draw of it.
struct GpuMesh {
    // Zero means not uploaded; PrepareGeometry tests the vertex array alone, so the three names
    // are made and released together.
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

struct Vertex {
    float position[3], normal[3], uv[2];
};

// Merges the mesh's separate arrays into one buffer. The loop runs over the positions, so there
// must be a normal and two uv floats for each of them.
GpuMesh Upload(const Mesh& mesh) {
    std::vector<Vertex> vertices(mesh.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z},
                       {mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z},
                       {mesh.uv[i * 2], mesh.uv[i * 2 + 1]}};
    GpuMesh g;
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
    // Per-instance inputs step once an object. Their pointers are left to DrawRange, because they
    // move with the range drawn; a draw that skips it would have no instance data set up.
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g;
}

void Release(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    // The zeroed slot makes PrepareGeometry upload the mesh again when it comes back into use.
    g = {};
}

void SetUniform(GLint at, Vec3 v) { glUniform3f(at, v.x, v.y, v.z); }
}  // namespace

struct SceneRenderer::Impl {
    TextureLibrary textures;
    ShadowMap shadow{kShadowMapSize};
    ContactShadows contacts;
    GlProgram lit{"scene", std::string(scene_shaders::kInstanceInputs) + scene_shaders::kLitVertex,
                  std::string(scene_shaders::kBackdrop) + scene_shaders::kLitFragment};
    Backdrop backdrop;
    GlProgram depth{"scene shadow", std::string(scene_shaders::kInstanceInputs) + scene_shaders::kShadowVertex,
                    scene_shaders::kShadowFragment};
    MeshIndex meshes;
    SceneBatches batches;
    std::vector<GpuMesh> gpu;  // by mesh id
    GLuint instanceBuffer = 0;
    long long frame = 0;

    Impl() {
        glGenBuffers(1, &instanceBuffer);
        // Sampler units belong to the program, so setting them once here is enough, but the
        // program must be in use for it.
        lit.Use();
        glUniform1i(lit.Uniform("uAlbedo"), 0);
        glUniform1i(lit.Uniform("uShadowMap"), 1);
        glUseProgram(0);
    }
    ~Impl() {
        for (GpuMesh& g : gpu) Release(g);
        glDeleteBuffers(1, &instanceBuffer);
    }

    // The batches' meshes on the GPU, and every object's Instance in one upload.
    void PrepareGeometry() {
        // An unused mesh can outlast kKeepMeshFrames until the frame count next reaches a multiple
        // of 60.
        if (frame % 60 == 0)
            for (int id : meshes.Sweep(frame, kKeepMeshFrames)) Release(gpu[static_cast<std::size_t>(id)]);
        for (const Batch& b : batches.Batches()) {
            // Ids index the vector directly: id 5 with two slots grows it to six, the new ones
            // empty. The reference below is taken after the resize, which may move the elements.
            if (static_cast<std::size_t>(b.geometry) >= gpu.size())
                gpu.resize(static_cast<std::size_t>(b.geometry) + 1);
            GpuMesh& g = gpu[static_cast<std::size_t>(b.geometry)];
            if (!g.vao) g = Upload(meshes.At(b.geometry));
        }
        const std::vector<Instance>& instances = batches.Instances();
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
    }

    // One instanced draw of `count` objects of a batch from its instance `first`. ES 3.0 has no
    // base instance, so the per-instance attributes start at `first` themselves.
    void DrawRange(const Batch& b, int first, int count, RenderStats& stats) {
        if (count <= 0) return;
        const GpuMesh& g = gpu[static_cast<std::size_t>(b.geometry)];
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
        // Reads four vec4s from the start of Instance, at bytes 0, 16, 32 and 48, so its first 64
        // bytes must stay the three rows and the colour.
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, variant)));
        // The integer form keeps the bits as they are; a conversion to float would ruin the packed
        // half floats.
        for (GLuint a = 0; a < 3; ++a)
            glVertexAttribIPointer(
                8 + a, 4, GL_UNSIGNED_INT, sizeof(Instance),
                reinterpret_cast<const void*>(base + offsetof(Instance, occluders) + a * 4 * sizeof(std::uint32_t)));
        // The view's x right, y up and z forward make outward faces wind clockwise on screen.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
    }

    void ShadowPass(const LightFrame& light, RenderStats& stats) {
        shadow.Begin();
        depth.Use();
        glUniformMatrix4fv(depth.Uniform("uLightViewProjection"), 1, GL_FALSE, light.viewProjection.data());
        // Back faces only, pushed a little further: lit faces never meet their own depth.
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (const Batch& b : batches.Batches()) DrawRange(b, b.first, b.shadowCasters, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
    }

    void LitPass(const Camera& camera, const Mat4& viewProjection, const LightFrame* light, int width, int height,
                 RenderStats& stats) {
        lit.Use();
        glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
        glUniform1f(lit.Uniform("uShadowOn"), light ? 1.0f : 0.0f);
        // Without a light, uShadowOn makes the shader return before it samples the map, so the
        // shadow uniforms may keep old values.
        if (light) {
            glUniformMatrix4fv(lit.Uniform("uWorldToShadow"), 1, GL_FALSE, light->worldToMap.data());
            glUniform1f(lit.Uniform("uShadowOffset"), light->texelWorld * 1.5f);
            // The spread in texels: 0.05 / 0.01 gives 5 for texels 0.01 wide, while texels 0.05
            // wide would give 1 and get the floor of 1.2. Dividing by the map's size turns it into
            // map coordinates.
            const float texels = std::max(kShadowSpread / light->texelWorld, kShadowSpreadTexels);
            glUniform1f(lit.Uniform("uShadowSpread"), texels / static_cast<float>(shadow.Size()));
        }
        SetUniform(lit.Uniform("uTowardLight"), kTowardLight);
        SetUniform(lit.Uniform("uLightColor"), kLightColor);
        SetUniform(lit.Uniform("uSkyColor"), kSkyColor);
        SetUniform(lit.Uniform("uGroundColor"), kGroundColor);
        SetUniform(lit.Uniform("uCameraPosition"), camera.transform().Position());
        SetUniform(lit.Uniform("uCameraForward"), camera.transform().Forward());
        glUniform3f(lit.Uniform("uBackground"), camera.background.r, camera.background.g, camera.background.b);
        glUniform2f(lit.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
        // The shader multiplies by the second value and squares the result: at distance 36 that is
        // (36 - 22) / 28 = 0.5, so a quarter fogged; at 50 it is wholly fogged.
        glUniform2f(lit.Uniform("uFogRange"), kFogStart, 1.0f / kFogLength);
        glUniform1f(lit.Uniform("uBevel"), kBevel);
        const GLint surface = lit.Uniform("uSurface");
        const GLint receiver = lit.Uniform("uReceiver");
        const GLint variety = lit.Uniform("uVariety");
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow.Texture());
        glActiveTexture(GL_TEXTURE0);

        // Casters in view first, the large receivers after: what the tower covers is then never
        // shaded.
        for (const bool casters : {true, false}) {
            glUniform1f(receiver, casters ? 0.0f : 1.0f);
            for (const Batch& b : batches.Batches()) {
                // A batch's run holds casters first, those in view leading, then receivers. With
                // first 10, casters 6, seen 4 and count 8, the casters' turn draws instances 10 to
                // 13 and the receivers' turn 16 and 17.
                const int first = casters ? b.first : b.first + b.casters;
                const int count = casters ? b.seen : b.count - b.casters;
                if (count <= 0) continue;
                const TextureLibrary::Entry& t = textures.Ready(b.texture);
                glBindTexture(GL_TEXTURE_2D_ARRAY, t.texture);
                // A bound sampler overrides the texture's own wrap and filter settings, so it has
                // to be unbound after the loop or it would affect later textures on this unit.
                glBindSampler(0, textures.Sampler(b.wrap));
                glUniform3f(surface, t.look.specular, t.look.shininess, t.look.metal);
                // Shifting the uv of a texture that does not repeat would push part of the image
                // off the face.
                glUniform1f(variety, b.wrap == WrapMode::Repeat ? 1.0f : 0.0f);
                DrawRange(b, first, count, stats);
            }
        }
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::DrawBackdrop(const World& world, int width, int height) {
    if (const Camera* camera = world.MainCamera()) impl_->backdrop.Draw(camera->background, width, height);
}

void SceneRenderer::Draw(const World& world, int width, int height, RenderStats& stats) {
    Impl& r = *impl_;
    const Camera* camera = world.MainCamera();
    if (!camera || width <= 0 || height <= 0 || !r.lit.Valid() || !r.depth.Valid()) return;
    ++r.frame;
    const View view{camera->transform().Position(),
                    CameraViewProjection(*camera, static_cast<float>(width), static_cast<float>(height))};
    r.batches.Collect(
        world.LiveRenderers(), r.meshes, [&r](std::string_view name) { return r.textures.Find(name); }, r.frame, view);
    stats.meshes += r.batches.Seen();
    if (r.batches.Batches().empty()) return;
    LightFrame light;
    // With no caster in view there is nothing to fit the map to, and `light` keeps a texelWorld of
    // 0, by which LitPass would divide; it gets a null pointer instead.
    const bool shadows = !r.batches.SeenCasterBounds().Empty();
    if (shadows) {
        light = FitLight(kTowardLight, r.batches.SeenCasterBounds(), r.batches.CasterBounds(), r.shadow.Size());
        r.batches.KeepForShadow([&light](const Bounds& box) { return ReachesMap(light, box); });
    }
    FindOccluders(r.batches, r.meshes);
    r.PrepareGeometry();

    // The target may be an offscreen framebuffer, so its name is read before ShadowPass binds the
    // map's own.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Depth clears obey this mask too, so it must be on before ShadowMap::Begin clears the map.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    if (shadows) r.ShadowPass(light, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    r.LitPass(*camera, view.viewProjection, shadows ? &light : nullptr, width, height, stats);
    r.contacts.Draw(view.viewProjection, FindContacts(r.batches), stats);

    // The UI passes that follow expect GL's defaults.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace st
