// Scene renderer: draws a DrawList with GL: lit low-poly meshes under a sun with a shadow map,
// the sea, see-through materials, particle billboards. The only scene-side GL code. Meshes come
// from the engine's mesh library by name (an unknown one draws as a cube) and are uploaded once.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/render/camera_rig.h"
#include "app/render/draw_list.h"
#include "app/render/gl_program.h"

namespace app {

class SceneRenderer {
public:
    // Needs a current GL 3.3 core (or ES 3.0) context. Throws std::runtime_error when a shader
    // does not build.
    SceneRenderer();
    ~SceneRenderer();

    // Draws into the bound framebuffer of width x height pixels.
    void draw(platform::Engine& engine, const DrawList& list, const CameraView& view, int width, int height);
    // Forgets what was kept for the objects of the scene that was replaced.
    void sceneChanged() { colliderMeshes_.clear(); }
    // The last frame's world-to-clip matrix, for placing labels in the world.
    const Mat4& viewProjection() const { return viewProj_; }

    static constexpr float kSeaColour[3] = {0.16f, 0.46f, 0.66f};

private:
    const GlMesh& mesh(platform::Engine& engine, const DrawItem& item);
    void drawShadows(platform::Engine& engine, const DrawList& list, const Mat4& lightViewProj);
    void drawItems(platform::Engine& engine, const std::vector<DrawItem>& items);
    void drawBillboards(const DrawList& list, const CameraView& view, int width, int height);

    GlProgram lit_, depth_, billboard_;
    std::map<std::string, std::unique_ptr<GlMesh>> meshes_;
    std::map<const void*, std::unique_ptr<GlMesh>> colliderMeshes_;
    std::unique_ptr<GlMesh> seaMesh_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    Mat4 viewProj_;
};

}  // namespace app
