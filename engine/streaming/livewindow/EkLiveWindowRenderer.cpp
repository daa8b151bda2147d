/*
 * Builds and frees the OpenGL objects that draw a textured quad. The shader bodies are written
 * once with macros, and a header chosen from the current context turns them into the GLSL dialect
 * it accepts. The two ensure functions create their object on first use and return at once
 * afterwards, so they can be called on every paint. All of it needs a current context.
 */
#include "engine/streaming/livewindow/EkLiveWindowRenderer.h"

#include <QOpenGLContext>
#include <QtDebug>

namespace {

// The version line depends on the context's flavour; the bodies are shared.
const char kVertexBody[] = R"(
IN vec4 posAttr;
IN vec2 texCoordAttr;
OUT vec2 texCoord;
uniform mat4 mvpMatrix;
void main()
{
    texCoord = texCoordAttr;
    gl_Position = mvpMatrix * vec4(posAttr.xy, 0.0, 1.0);
}
)";

// The texel is passed on unchanged, so premultiplied colour reaches the blending stage still
// premultiplied.
const char kFragmentBody[] = R"(
IN vec2 texCoord;
uniform sampler2D sampler;
FRAGMENT_OUTPUT_DECLARATION
void main()
{
    FRAGMENT_OUTPUT = TEXTURE(sampler, texCoord);
}
)";

QByteArray shaderSource(const char* body, bool vertex)
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    // Versions compare as pairs, major first: desktop 3.1 is below (3, 2) and takes the old
    // dialect, while 4.0 takes the new one. ES needs major version 3.
    const bool modern = context->isOpenGLES() ? context->format().majorVersion() >= 3
                                              : context->format().version() >= qMakePair(3, 2);
    QByteArray header;
    if (modern) {
        // The version line must come before anything else in a GLSL source, so the macros are
        // appended after it. ES fragment shaders have no default precision for floats, hence the
        // precision line.
        header =
            context->isOpenGLES() ? "#version 300 es\nprecision highp float;\n" : "#version 150\n";
        header += vertex ? "#define IN in\n#define OUT out\n" : "#define IN in\n";
        header += "#define TEXTURE texture\n#define FRAGMENT_OUTPUT fragColor\n"
                  "#define FRAGMENT_OUTPUT_DECLARATION out vec4 fragColor;\n";
    }
    else {
        header =
            context->isOpenGLES() ? "#version 100\nprecision highp float;\n" : "#version 120\n";
        header += vertex ? "#define IN attribute\n#define OUT varying\n" : "#define IN varying\n";
        header += "#define TEXTURE texture2D\n#define FRAGMENT_OUTPUT gl_FragColor\n"
                  "#define FRAGMENT_OUTPUT_DECLARATION\n";
    }
    return header + body;
}

GLuint compileShader(QOpenGLFunctions* gl, GLenum type, const QByteArray& source)
{
    const GLuint shader = gl->glCreateShader(type);
    const char* text = source.constData();
    gl->glShaderSource(shader, 1, &text, nullptr);
    gl->glCompileShader(shader);
    GLint compiled = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    // A longer log is cut to 1023 characters and the terminating zero.
    char log[1024] = {};
    gl->glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    qDebug() << log;
    gl->glDeleteShader(shader);
    return 0;
}

} // namespace

bool SEkLiveWindowRenderer::ensureProgram(QOpenGLFunctions* gl)
{
    if (program)
        return true;
    // A failure is remembered, so later paints do not compile and log again. Only destroy() clears
    // the flag.
    if (programFailed)
        return false;
    const GLuint vertex = compileShader(gl, GL_VERTEX_SHADER, shaderSource(kVertexBody, true));
    const GLuint fragment =
        compileShader(gl, GL_FRAGMENT_SHADER, shaderSource(kFragmentBody, false));
    GLint linked = 0;
    if (vertex && fragment) {
        program = gl->glCreateProgram();
        gl->glAttachShader(program, vertex);
        gl->glAttachShader(program, fragment);
        gl->glLinkProgram(program);
        gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    // Deleting shader 0 is a no-op, so a failed compile needs no check here. An attached shader is
    // only marked, and goes when its program is deleted.
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
    if (program && !linked) {
        char log[1024] = {};
        gl->glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        qDebug() << log;
        gl->glDeleteProgram(program);
        program = 0;
    }
    if (!program) {
        programFailed = true;
        return false;
    }
    posLocation = gl->glGetAttribLocation(program, "posAttr");
    texCoordLocation = gl->glGetAttribLocation(program, "texCoordAttr");
    mvpLocation = gl->glGetUniformLocation(program, "mvpMatrix");
    gl->glUseProgram(program);
    // glUniform1i acts on the program in use, hence glUseProgram first. Unit 0 matches the
    // GL_TEXTURE0 the widget binds its frame to; the value stays with the program, so once is
    // enough.
    gl->glUniform1i(gl->glGetUniformLocation(program, "sampler"), 0);
    return true;
}

void SEkLiveWindowRenderer::ensureVertexBuffer(QOpenGLFunctions* gl)
{
    if (vertexBuffer)
        return;
    gl->glGenBuffers(1, &vertexBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Storage only, for 4 corners of 4 floats: 4 * 4 * 4 = 64 bytes. The contents are written
    // before each draw.
    gl->glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
}

void SEkLiveWindowRenderer::destroy(QOpenGLFunctions* gl)
{
    // The reset that follows brings back zero names and clears programFailed, so the next ensure
    // calls start afresh.
    if (program)
        gl->glDeleteProgram(program);
    if (vertexBuffer)
        gl->glDeleteBuffers(1, &vertexBuffer);
    *this = SEkLiveWindowRenderer();
}
