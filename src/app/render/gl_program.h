// Small GL helpers: shader programs from the shared GLSL body (GLSL 3.30 core and GLSL ES 3.00
// differ only in the first lines), and meshes uploaded once.
#pragma once

#include <string>

#include "app/render/draw_mesh.h"

namespace app {

// The first lines of every shader of this client: desktop GL 3.3 core, or WebGL2 / GLES 3.0.
const char* shaderPrelude();

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links; throws std::runtime_error with the driver's log on failure.
    GlProgram(const std::string& vertexBody, const std::string& fragmentBody);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned id_ = 0;
};

// A mesh on the GPU: positions at attribute 0, normals at 1, 32-bit indices.
class GlMesh {
public:
    explicit GlMesh(const DrawMesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    void draw() const;
    bool empty() const { return count_ == 0; }
    // Radius of a sphere about the local origin holding every vertex (for culling).
    float radius() const { return radius_; }

private:
    unsigned vao_ = 0, vbo_[2] = {0, 0}, ibo_ = 0;
    int count_ = 0;
    float radius_ = 0;
};

}  // namespace app
