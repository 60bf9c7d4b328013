// Small GL helpers: shader programs from the shared GLSL body (GLSL 3.30 core and GLSL ES 3.00
// differ only in the first lines), and meshes uploaded once.
#pragma once

#include <string>
#include <vector>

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

// Per-instance attributes of an instanced draw, in floats: the model matrix (columns at attributes
// 3-6), the normal matrix (columns at 7-9) and the colour (10).
constexpr int kInstanceFloats = 16 + 9 + 4;

// A mesh on the GPU: positions at attribute 0, normals at 1, colours (if any) at 2, 32-bit indices.
// Without colours attribute 2 reads its constant value, which the renderer keeps white.
class GlMesh {
public:
    explicit GlMesh(const DrawMesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    void draw() const;
    // Draws `count` indices from the `first`.
    void drawRange(size_t first, int count) const;
    // Replaces the index list (triangles over the same vertices).
    void setIndices(const std::vector<unsigned>& indices);
    // `count` copies, their attributes read from `instances` (a bound-to-be buffer) at `byteOffset`.
    void drawInstanced(unsigned instances, size_t byteOffset, int count) const;
    bool empty() const { return count_ == 0; }
    int indexCount() const { return count_; }
    bool coloured() const { return coloured_; }  // has colours of its own per vertex
    bool closed() const { return closed_; }      // a solid whose back faces never show (backFacesHidden)
    // Radius of a sphere about the local origin holding every vertex (for culling).
    float radius() const { return radius_; }

private:
    unsigned vao_ = 0, vbo_[3] = {0, 0, 0}, ibo_ = 0;
    int count_ = 0;
    float radius_ = 0;
    bool coloured_ = false;
    bool closed_ = false;
};

}  // namespace app
