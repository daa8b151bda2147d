/*
 * Looks up GL entry points through a given context and uses them to compile a vertex and a
 * fragment shader and link them into a program. The caller creates the program, passes it to
 * compileAndLink and deletes it again; the object keeps function pointers only and owns no GL
 * names. The context must be current for every call made through them.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/render/opengl/EkOpenGLContext.h"

#include <GLES3/gl31.h>

#include <string>

// Builds GL programs with raw GL calls on the current context, as the
// program-binary cache's callers do, so that the cache can be tested on its
// own.
class XraRawGLProgram {
public:
    // The pointers are const and looked up once, so an object belongs to the context it was built
    // with.
    explicit XraRawGLProgram(const CEkOpenGLContext& context)
        : createProgram(resolve<GLuint (*)()>(context, "glCreateProgram")),
          deleteProgram(resolve<void (*)(GLuint)>(context, "glDeleteProgram")),
          getProgramiv(resolve<void (*)(GLuint, GLenum, GLint*)>(context, "glGetProgramiv")),
          createShader(resolve<GLuint (*)(GLenum)>(context, "glCreateShader")),
          shaderSource(resolve<void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*)>(
              context, "glShaderSource")),
          compileShader(resolve<void (*)(GLuint)>(context, "glCompileShader")),
          attachShader(resolve<void (*)(GLuint, GLuint)>(context, "glAttachShader")),
          deleteShader(resolve<void (*)(GLuint)>(context, "glDeleteShader")),
          linkProgram(resolve<void (*)(GLuint)>(context, "glLinkProgram"))
    {
    }

    // The two stage texts of a small program; `variant` makes its sources
    // differ from those of other variants.
    static CEkByteArray vertexSource(int variant)
    {
        // Variant 0 scales by 1.0 and variant 2 by 3.0, so the texts differ while the interface to
        // the fragment stage stays the same.
        return CEkByteArray(("#version 330 core\n"
                             "layout(location = 0) in vec2 position;\n"
                             "out vec2 place;\n"
                             "void main() { place = position * " +
                             std::to_string(variant + 1) +
                             ".0; gl_Position = vec4(position, 0.0, 1.0); }\n")
                                .c_str());
    }
    static CEkByteArray fragmentSource()
    {
        return CEkByteArray(
            "#version 330 core\n"
            "in vec2 place;\n"
            "uniform vec4 tint;\n"
            "out vec4 color;\n"
            "void main() { color = tint * vec4(fract(place), sin(place.x), 1.0); }\n");
    }

    // Compiles both stages and links them into `program`; true when linked.
    bool compileAndLink(GLuint program, const CEkByteArray& vertex, const CEkByteArray& fragment)
    {
        // The pairs hold pointers to the sources, so the arrays themselves are not copied.
        for (const auto& [kind, source] : {std::make_pair(GLenum(GL_VERTEX_SHADER), &vertex),
                                           std::make_pair(GLenum(GL_FRAGMENT_SHADER), &fragment)}) {
            const GLuint shader = createShader(kind);
            const GLchar* text = source->constData();
            // One string with null for the lengths: GL reads the text up to its terminating zero.
            shaderSource(shader, 1, &text, nullptr);
            compileShader(shader);
            attachShader(program, shader);
            // GL only marks an attached shader for deletion and frees it once no program holds it,
            // so nothing is left to clean up after the link.
            deleteShader(shader);
        }
        linkProgram(program);
        // Compile results are not queried, because a shader that failed to compile makes the link
        // fail too.
        return linkStatus(program) == GL_TRUE;
    }
    GLint linkStatus(GLuint program) const
    {
        // Starts as GL_FALSE, so a query that writes nothing counts as not linked.
        GLint status = 0;
        getProgramiv(program, GL_LINK_STATUS, &status);
        return status;
    }

    GLuint (*const createProgram)();
    void (*const deleteProgram)(GLuint);
    void (*const getProgramiv)(GLuint, GLenum, GLint*);

private:
    template <typename Function>
    static Function resolve(const CEkOpenGLContext& context, const char* name)
    {
        // The cast takes the caller's signature on trust; it must match the GL entry point
        // exactly.
        return reinterpret_cast<Function>(context.getProcAddress(name));
    }

    GLuint (*const createShader)(GLenum);
    void (*const shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void (*const compileShader)(GLuint);
    void (*const attachShader)(GLuint, GLuint);
    void (*const deleteShader)(GLuint);
    void (*const linkProgram)(GLuint);
};
