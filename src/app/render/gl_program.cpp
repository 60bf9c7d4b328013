/*
 * Builds GL programs and meshes, and owns their handles. Both shader bodies pass through
 * compile(), which puts the platform's prelude in front, and are then linked into one program. A
 * mesh records its buffers and attribute layout in a vertex array once, so a draw needs little
 * more than binding it; instanced draws also point attributes 3 to 10 at a buffer the caller owns.
 * Handle 0 means nothing is owned, and the destructors and draws test for it. All of it needs a
 * current GL context.
 */
#include "app/render/gl_program.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/render/gl.h"

namespace app {

namespace {

unsigned compile(GLenum kind, const std::string& body) {
    // The prelude goes first because GLSL wants #version ahead of everything else. A failed shader
    // is deleted before the throw, so the caller has nothing to release.
    unsigned s = glCreateShader(kind);
    std::string text = std::string(shaderPrelude()) + body;
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

const char* shaderPrelude() {
#ifdef __EMSCRIPTEN__
    // GLSL ES has no default precision for floats in fragment shaders, nor for shadow samplers, so
    // both are declared here.
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

GlProgram::GlProgram(const std::string& vertexBody, const std::string& fragmentBody) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertexBody);
    unsigned fs = 0;
    // The vertex shader is a bare handle, so it has to be released by hand if the fragment shader
    // throws.
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentBody);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL keeps an attached shader alive until its program is deleted, so these calls only give up
    // our hold on them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // The destructor does not run for a constructor that throws, so the program is deleted
        // here.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// Gives -1 for a name that is not an active uniform; glUniform calls ignore that location.
int GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }
void GlProgram::use() const { glUseProgram(id_); }

GlMesh::GlMesh(const DrawMesh& mesh) : count_(int(mesh.indices.size())), closed_(backFacesHidden(mesh)) {
    for (const platform::Vec3& p : mesh.positions) radius_ = std::max(radius_, p.length());
    // An empty mesh creates no GL objects, so its handles stay 0 and later calls on it return
    // early.
    if (count_ == 0) return;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(3, vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.positions.size() * sizeof(platform::Vec3)), mesh.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(platform::Vec3), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.normals.size() * sizeof(platform::Vec3)), mesh.normals.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(platform::Vec3), nullptr);
    // Colours count only when there is one per vertex; otherwise attribute 2 stays disabled.
    if (mesh.colors.size() == mesh.positions.size()) {
        coloured_ = true;
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[2]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.colors.size() * sizeof(platform::Vec3)), mesh.colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(platform::Vec3), nullptr);
    }
    glGenBuffers(1, &ibo_);
    // The index buffer binding is stored in the vertex array, so it must be made while vao_ is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(unsigned)), mesh.indices.data(), GL_STATIC_DRAW);
    // Attributes 3 to 10 advance once per instance. The vertex array keeps this, so
    // drawInstanced() sets only pointers.
    for (unsigned a = 3; a <= 10; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_[0]) glDeleteBuffers(3, vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMesh::draw() const {
    if (!count_) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

void GlMesh::drawRange(size_t first, int count) const {
    if (!vao_ || count <= 0) return;
    glBindVertexArray(vao_);
    // GL takes a byte offset here: first = 6 gives 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(unsigned)));
}

void GlMesh::setIndices(const std::vector<unsigned>& indices) {
    if (!vao_) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(), GL_DYNAMIC_DRAW);
    count_ = int(indices.size());
    glBindVertexArray(0);
}

// The pointers are set again on each call because the buffer and byteOffset may differ between
// batches. The vertex array remembers the last ones.
void GlMesh::drawInstanced(unsigned instances, size_t byteOffset, int count) const {
    if (!count_ || count <= 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // Offsets in floats within one instance of 29: matrix columns at 0, 4, 8 and 12, normal
    // columns at 16, 19 and 22, colour at 25.
    auto at = [&](int floats) { return reinterpret_cast<const void*>(byteOffset + size_t(floats) * sizeof(float)); };
    for (unsigned c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(int(c) * 4));
    }
    for (unsigned c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + int(c) * 3));
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace app
