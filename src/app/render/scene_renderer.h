// Scene renderer: draws a DrawList with GL: lit low-poly meshes under a sun with a soft shadow
// map, the sea (waves, shallow water and foam by the shore field), a sky gradient and distance fog,
// mooring rings, see-through materials and particle billboards, into an offscreen image that an
// FXAA pass puts on screen. The only scene-side GL code. Meshes come from the engine's mesh library
// by name (an unknown one draws as a cube) and are uploaded once; repeated meshes draw instanced.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/render/camera_rig.h"
#include "app/render/draw_list.h"
#include "app/render/edge_smoothing.h"
#include "app/render/gl_program.h"
#include "app/render/sea_cells.h"
#include "app/render/shore_field.h"

namespace app {

// How many segments round a built-in round solid of that on-screen radius needs to look smooth
// (fewer than the library's own); 0: the library's own.
int roundSegmentsFor(float radiusPixels);

class SceneRenderer {
public:
    // Needs a current GL 3.3 core (or ES 3.0) context. Throws std::runtime_error when a shader
    // does not build.
    SceneRenderer();
    ~SceneRenderer();

    // A frame in two steps: prepare() culls and batches the list and uploads what it draws;
    // draw() draws the sun's shadow map and the frame into the default framebuffer of width x
    // height pixels. `list` must be the same, unchanged, for both.
    void prepare(platform::Engine& engine, const DrawList& list, const CameraView& view, int width, int height);
    void draw(const DrawList& list);
    // Forgets what was kept for the objects of the scene that was replaced.
    void sceneChanged();
    // The last frame's world-to-clip matrix, for placing labels in the world.
    const Mat4& viewProjection() const { return viewProj_; }
    // Draw calls of the last drawn frame's scene (not the HUD).
    int drawCalls() const { return drawCalls_; }
    // Whether the last frame was drawn with smoothed edges.
    bool antialiased() const { return smoothing_.on(); }

    static constexpr float kSeaColour[3] = {0.10f, 0.38f, 0.62f};

private:
    // `cull`: a closed mesh, not mirrored, whose faces turned away go undrawn.
    struct Batch { const GlMesh* mesh; size_t offset; int count; bool decal; bool cull; };
    const GlMesh& mesh(platform::Engine& engine, const DrawItem& item);
    const GlMesh& detailedMesh(platform::Engine& engine, const DrawItem& item);
    void batch(platform::Engine& engine, const std::vector<const DrawItem*>& items, std::vector<Batch>& out, bool sorted);
    // `cullAlways`: back faces undrawn for every batch, not only the closed ones; those batches
    // draw with `front`, the others with `twoSided`.
    void drawBatches(const std::vector<Batch>& batches, bool cullAlways, const GlProgram& twoSided, const GlProgram& front);
    void solidsState();
    void drawShadowMap();
    void drawSea(const DrawList& list, const CameraView& view);
    void drawMarkers(const DrawList& list);
    void drawBillboards(const DrawList& list, const CameraView& view, int width, int height);
    void buildShore(platform::Engine& engine, const DrawList& list);
    void splitSea(float x, float z);
    void resizeTargets(int width, int height);

    GlProgram lit_, litUnshadowed_, litFront_, litFrontUnshadowed_, depth_, billboard_, sea_, shallowSea_, openSea_, sky_, ring_, fxaa_;
    std::map<std::string, std::unique_ptr<GlMesh>> meshes_;
    std::map<const void*, std::unique_ptr<GlMesh>> colliderMeshes_;
    std::map<std::pair<std::string, int>, std::unique_ptr<GlMesh>> coarseMeshes_;  // by name and segments
    platform::Vec3 lodEye_, lodForward_{0, 0, 1};
    float lodPixelsPerUnit_ = 1;  // at one unit's depth
    std::unique_ptr<GlMesh> seaMesh_, quadMesh_, annulusMesh_;
    std::vector<float> instances_;
    unsigned instanceVbo_ = 0;
    unsigned shadowFbo_[2] = {0, 0}, shadowTex_[2] = {0, 0};
    int shadowMap_ = 0;      // the one draw() drew last
    int drawMap_ = 1;        // the one this frame draws
    int readMap_ = 1;        // the one this frame's lit solids read
    bool mapShown_ = false;  // a map of this scene was drawn in a frame before
    Mat4 mapLight_[2];       // the sun's view each map was drawn with
    // What prepare() left for draw().
    CameraView view_;
    int width_ = 0, height_ = 0;
    std::vector<Batch> shadowBatches_, solidBatches_, unshadowedBatches_, seeThroughBatches_;
    unsigned sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
    EdgeSmoothing smoothing_;  // decided in prepare(), for that frame
    std::chrono::steady_clock::time_point lastFrame_;
    int targetW_ = 0, targetH_ = 0;
    unsigned shoreTex_ = 0;
    bool shoreBuilt_ = false;
    ShoreField shoreField_;
    bool seaSplit_ = false;
    SeaCells seaCells_;
    float seaCentre_[2] = {0, 0};
    float shoreOrigin_[2] = {0, 0}, shoreScale_[2] = {0, 0};
    unsigned quadVao_ = 0, quadVbo_ = 0, emptyVao_ = 0;
    int drawCalls_ = 0;  // of the last frame drawn
    int calls_ = 0;      // of the frame being drawn, from its prepare()
    float time_ = 0;
    Mat4 viewProj_;
};

}  // namespace app
