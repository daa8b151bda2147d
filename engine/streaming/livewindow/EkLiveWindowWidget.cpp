/*
 * Shows the latest frame in an OpenGL widget and keeps the geometry used to map points over it. A
 * new frame replaces the held one, updates the rectangle in m_view and asks for a repaint; paintGL
 * then draws it and records in m_drawn whether its texture was read. That flag decides whether the
 * frame must be fenced before it is released. All widgets share one renderer, which the last
 * widget to be destroyed frees, and a set of live widgets through which a context's frames are
 * dropped.
 */
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/render/opengl/EkGlDriverLock.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/livewindow/EkLiveWindowContainerQt.h"
#include "engine/streaming/livewindow/EkLiveWindowRenderer.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLVertexArrayObject>
#include <QResizeEvent>
#include <QtDebug>

#include <set>

namespace {

SEkLiveWindowRenderer g_renderer;
// Filled by the constructor and emptied by the destructor, without a lock, as widgets belong to
// the GUI thread. An empty set tells the destructor that g_renderer has no more users.
std::set<CEkLiveWindowWidget*> g_liveWidgets;

CEkLiveWindowContainer* createContainer(CEkStreamingContext* context, int32_t kind,
                                        CEkLiveWindowWidget* widget)
{
    return new CEkLiveWindowContainerQt(context, kind, widget);
}

void dropFramesOfContext(CEkStreamingContext* context)
{
    // The call must not create or destroy widgets, which would change the set during the loop.
    for (CEkLiveWindowWidget* widget : g_liveWidgets)
        widget->dropFrameOfContext(context);
}

// Texture coordinates of the strip's four corners (top left, bottom left,
// top right, bottom right) for each quarter turn of the picture.
void textureCorners(int rotation, bool flipped, float (*uv)[2])
{
    // t is the texture coordinate of the picture's top edge: 0 for a flipped texture, else 1.
    const float t = flipped ? 0.0f : 1.0f;
    const float b = 1.0f - t;
    // One row per clockwise quarter turn. In row 1 the view's top left corner samples (0, b), the
    // picture's bottom left, and its top right samples (0, t), the picture's top left.
    const float turns[4][4][2] = {
        {{0, t}, {0, b}, {1, t}, {1, b}},
        {{0, b}, {1, b}, {0, t}, {1, t}},
        {{1, b}, {1, t}, {0, b}, {0, t}},
        {{1, t}, {0, t}, {1, b}, {0, b}},
    };
    // A rotation outside 0 to 3 is drawn as unrotated rather than read past the table.
    const int turn = rotation >= 0 && rotation <= 3 ? rotation : 0;
    for (int corner = 0; corner < 4; ++corner) {
        uv[corner][0] = turns[turn][corner][0];
        uv[corner][1] = turns[turn][corner][1];
    }
}

} // namespace

CEkLiveWindowWidget::CEkLiveWindowWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    // No widget can be connected before the first one exists: the engine
    // makes containers for widgets through these from then on.
    if (g_liveWidgets.empty())
        EkInstallLiveWindowHooks({&createContainer, &dropFramesOfContext});
    g_liveWidgets.insert(this);
}

CEkLiveWindowWidget::~CEkLiveWindowWidget()
{
    // Its owner may be half destroyed already: a widget on its way out tells
    // nobody that its picture went.
    blockSignals(true);
    g_liveWidgets.erase(this);
    // Still connected: the context is told to let go while this object is whole.
    if (m_ownerContext)
        m_ownerContext->disconnectLiveWindow(this);
    // Must come before the base destructor, since fencing a drawn frame needs this widget's own
    // context.
    releaseFrame();
    m_view.setFrameRect(SEkRect());
    if (!g_liveWidgets.empty())
        return;
    // Only the last widget gets here. The shared objects can be deleted only with a context
    // current; without one they are left, with a warning if a program had been built.
    const CEkGlDriverLock lock;
    makeCurrent();
    if (QOpenGLContext::currentContext())
        g_renderer.destroy(this);
    else if (g_renderer.program)
        qWarning("No OpenGL context!");
    doneCurrent();
}

void CEkLiveWindowWidget::setFillMode(int mode)
{
    if (mode < 0 || mode > FillModeStretch || mode == m_fillMode)
        return;
    m_fillMode = mode;
    update();
    // update() only schedules a paint, so the view has the new mode before the next one runs.
    m_view.setFillMode(mode);
    emit fillModeChanged();
}

void CEkLiveWindowWidget::setPreferredAspectRatio(int ratio)
{
    if (ratio < 0 || ratio > PreferredAspectRatio9v16 || ratio == m_preferredAspectRatio)
        return;
    m_preferredAspectRatio = ratio;
    QSizePolicy policy = sizePolicy();
    // Qt layouts ask for heightForWidth only when the size policy carries this flag, so it has to
    // follow the ratio.
    policy.setHeightForWidth(ratio != PreferredAspectRatioNone);
    setSizePolicy(policy);
    emit preferredAspectRatioChanged();
}

int CEkLiveWindowWidget::heightForWidth(int width) const
{
    switch (m_preferredAspectRatio) {
    case PreferredAspectRatio16v9:
        // Multiplied first, as 9 / 16 alone is 0 in integers. A width of 1000 gives 562, the
        // fraction being cut.
        return width * 9 / 16;
    case PreferredAspectRatio1v1:
        return width;
    case PreferredAspectRatio9v16:
        return width * 16 / 9;
    default:
        return QOpenGLWidget::heightForWidth(width);
    }
}

void CEkLiveWindowWidget::releaseFrame()
{
    if (!m_frame)
        return;
    // A frame that was never drawn has no pending reads from this widget, so it needs neither the
    // context nor a fence.
    if (m_drawn) {
        // Binding the widget's context flushes the one it replaces.
        const CEkGlDriverLock lock;
        makeCurrent();
        EkAttachSyncObjectToVideoFrame(m_frame);
        doneCurrent();
        m_drawn = false;
    }
    m_frame->Release();
    m_frame = nullptr;
}

void CEkLiveWindowWidget::dropFrameOfContext(CEkStreamingContext* context)
{
    // The attribute is only compared as an address, never followed.
    if (!m_frame || m_frame->GetAttribute("lw-owner").toPointer() != context)
        return;
    // The rectangle in m_view is left as it was, until a new frame or clearVideoFrame() replaces
    // it.
    m_frame->Release();
    m_frame = nullptr;
    m_drawn = false;
}

void CEkLiveWindowWidget::setVideoFrame(IEkVideoFrame* frame, int64_t streamTime)
{
    // Releases before the AddRef below, so the caller must hold its own reference in case the same
    // frame comes again. It also leaves m_drawn false: the new frame counts as unshown until
    // painted.
    releaseFrame();
    m_frame = frame;
    m_streamTime = streamTime;
    // Stays at its default for a null frame, which then acts like clearVideoFrame().
    SEkRect rect;
    if (frame) {
        frame->AddRef();
        SEkImagePosition position;
        SEkRational pixelAspectRatio{1, 1};
        SEkRational proxyScale{1, 1};
        frame->GetImagePosition(&position);
        frame->GetPixelAspectRatio(&pixelAspectRatio);
        frame->GetProxyScale(&proxyScale);
        rect = EkVideoFrameRectToScaledBounds(position, pixelAspectRatio, proxyScale);
    }
    // The signal depends on the rectangle, the repaint does not: a frame with the same placement
    // still brings new pixels.
    if (m_view.setFrameRect(rect))
        emit pictureRectChanged();
    update();
}

void CEkLiveWindowWidget::clearVideoFrame()
{
    releaseFrame();
    if (m_view.setFrameRect(SEkRect()))
        emit pictureRectChanged();
    update();
}

void CEkLiveWindowWidget::setCanvasRect(const SEkRect& rect)
{
    if (m_view.setCanvasRect(rect))
        emit pictureRectChanged();
}

void CEkLiveWindowWidget::initializeGL()
{
    // Resolves the gl functions for this context. Qt calls this before the first resizeGL and
    // paintGL, which rely on it.
    initializeOpenGLFunctions();
}

void CEkLiveWindowWidget::resizeGL(int width, int height)
{
    const qreal ratio = devicePixelRatioF();
    // The size comes in device-independent pixels, but the viewport wants device pixels.
    glViewport(0, 0, int(width * ratio), int(height * ratio));
}

void CEkLiveWindowWidget::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    // The view transform stays in device-independent units, like the points of Qt's mouse events.
    m_view.setViewSize(float(event->size().width()), float(event->size().height()));
}

void CEkLiveWindowWidget::paintGL()
{
    m_drawn = drawFrame();
}

bool CEkLiveWindowWidget::drawFrame()
{
    if (!QOpenGLContext::currentContext()) {
        qWarning("OpenGL context is not available!");
        return false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The view is already cleared, so without a frame or texture it shows plain black. The program
    // is not built until there is a texture to draw.
    const GLuint texture = m_frame ? EkGetVideoFrameGlTexture(m_frame) : 0;
    if (!texture || !g_renderer.ensureProgram(this))
        return false;

    const float viewWidth = float(width());
    const float viewHeight = float(height());
    QMatrix4x4 mvp;
    // Puts the origin in the centre with y upwards, one unit per device-independent pixel: a view
    // of 800 by 600 spans -400 to 400 and -300 to 300. Parts of the quad beyond that are clipped.
    mvp.ortho(-viewWidth / 2, viewWidth / 2, -viewHeight / 2, viewHeight / 2, -1.0f, 1.0f);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    SEkImagePosition position;
    SEkRational pixelAspectRatio{1, 1};
    m_frame->GetImagePosition(&position);
    m_frame->GetPixelAspectRatio(&pixelAspectRatio);
    const int rotation = m_frame->GetDisplayRotation();
    float quadWidth = 0, quadHeight = 0;
    EkComputeLiveWindowQuadSize(m_fillMode, viewWidth, viewHeight, position.width, position.height,
                                pixelAspectRatio, rotation, &quadWidth, &quadHeight);
    // Uploaded textures run top down, upside down to rendered ones.
    float uv[4][2];
    textureCorners(rotation, EkIsVideoFrameTextureUploaded(m_frame), uv);
    // A quad of 800 by 450 gets corners at ±400 and ±225, which leaves 75 black units above and
    // below in a view 600 high.
    const float x = quadWidth / 2, y = quadHeight / 2;
    // Four floats per corner, position then texture coordinate, in the strip order that
    // textureCorners() uses. The 64 bytes fill the shared buffer exactly.
    const float vertices[16] = {-x, y, uv[0][0], uv[0][1], -x, -y, uv[1][0], uv[1][1],
                                x,  y, uv[2][0], uv[2][1], x,  -y, uv[3][0], uv[3][1]};

    // Vertex arrays are not shared between contexts: a core profile needs
    // one of this widget's own.
    QOpenGLVertexArrayObject vertexArray;
    QOpenGLVertexArrayObject::Binder vertexArrayBinder(&vertexArray);
    if (context()->format().profile() == QSurfaceFormat::CoreProfile)
        vertexArray.create();
    g_renderer.ensureVertexBuffer(this);
    glBindBuffer(GL_ARRAY_BUFFER, g_renderer.vertexBuffer);
    // Other widgets write their corners to the same buffer, so it is refilled for every draw.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
    glUseProgram(g_renderer.program);
    glUniformMatrix4fv(g_renderer.mvpLocation, 1, GL_FALSE, mvp.constData());
    // A corner takes 16 bytes, with its texture coordinate 8 bytes in. The pointers are set on
    // each paint because the vertex array lasts only for this call.
    glVertexAttribPointer(g_renderer.posLocation, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(g_renderer.texCoordLocation, 2, GL_FLOAT, GL_FALSE, 16,
                          reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(g_renderer.posLocation);
    glEnableVertexAttribArray(g_renderer.texCoordLocation);

    // Premultiplied alpha over the cleared view.
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(g_renderer.posLocation);
    glDisableVertexAttribArray(g_renderer.texCoordLocation);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}
