/*
 * Turns two GLSL sources into one linked program, compiling the vertex stage first and skipping
 * the fragment stage when that fails, so `log` holds the message of the first step that failed.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

namespace sanctuary {

namespace {

unsigned compileShader(GLenum type, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment, std::string& log) {
    const unsigned vs = compileShader(GL_VERTEX_SHADER, vertex, log);
    const unsigned fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragment, log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so neither
    // outcome below has to keep track of the two shaders.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        log = text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace sanctuary
