#pragma once

#include <QOpenGLFunctions>

// The drawing resources every live window shares (their contexts share
// objects): one textured-quad program and one 64-byte vertex buffer.
struct SEkLiveWindowRenderer {
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLint posLocation = -1;
    GLint texCoordLocation = -1;
    GLint mvpLocation = -1;
    bool programFailed = false;

    // Builds the program on first use; false when it cannot be built.
    bool ensureProgram(QOpenGLFunctions* gl);
    void ensureVertexBuffer(QOpenGLFunctions* gl);
    // Needs a current context of the group.
    void destroy(QOpenGLFunctions* gl);
};
