#include "frontend/gl/GlProgram.hpp"

#include <string>
#include <vector>

namespace frontend {

namespace {

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// The compiler's log of a shader that did not compile, or "".
std::string CompileLog(GLuint s, const char* what) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return "";
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len) + 1);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    return std::string(what) + log.data();
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vs, const char* fs, std::string& error) {
    // Asking a browser's GL whether a shader compiled waits for its GPU process to compile it: only the link
    // is asked about, and the shaders only when it failed.
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    id_ = glCreateProgram();
    uniforms_.clear();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = CompileLog(v, "vertex shader: ");
        if (error.empty()) error = CompileLog(f, "fragment shader: ");
        if (error.empty()) {
            GLint len = 0;
            glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
            std::vector<char> log(size_t(len) + 1);
            glGetProgramInfoLog(id_, len, nullptr, log.data());
            error = std::string("link: ") + log.data();
        }
        glDeleteProgram(id_);
        id_ = 0;
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return ok != 0;
}

GLint GlProgram::Uniform(const char* name) const {
    for (const auto& [known, at] : uniforms_)
        if (known == name) return at;
    GLint at = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, at);
    return at;
}

}  // namespace frontend
