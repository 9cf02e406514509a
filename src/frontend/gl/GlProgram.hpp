#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <utility>
#include <vector>

namespace frontend {

// A linked GLSL ES 3.00 program.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    // Compiles and links; on failure returns false with the compiler's log in `error`.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint Id() const { return id_; }
    // A uniform's location, asked of GL once per name.
    GLint Uniform(const char* name) const;
    void Use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> uniforms_;
};

// Draw calls issued this frame (the F3 statistics and the render benchmark read it).
struct DrawCounter {
    static int& Calls() {
        static int calls = 0;
        return calls;
    }
};

}  // namespace frontend
