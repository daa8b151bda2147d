/* Filters and a transition that read their input textures and write their
 * output texture with OpenGL through GLVND: "Invert" (also built with
 * XFXP_ORIENTATION, and with XFXP_KEEP_FRAME as a plug-in that keeps its
 * Source frame) and, with XFXP_TRANSITION, "CrossFade". */
#include "XfxpTestPlugin.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdlib.h>

#ifndef XFXP_IDENTIFIER
#define XFXP_IDENTIFIER "Invert"
#endif
/* XFXP_TRANSITION builds the cross-fade. */
#ifdef XFXP_TRANSITION
#define XFXP_KIND XfxpKindTransition
#else
#define XFXP_KIND XfxpKindFilter
#endif

typedef struct {
    int texture, width, height, upsideDown;
} Texture;

#ifdef XFXP_KEEP_FRAME
/* One slot for the whole library, so instances share it. While it is set, the plug-in still owes
   the host a release. */
static void* g_kept;
#endif

/* Reads what a frame says about its texture; a property that can't be read stays 0. The size is
   the difference of opposite bounds, so {0, 0, 64, 32} gives 64 by 32. */
static Texture describeFrame(void* frame)
{
    Texture texture = {0, 0, 0, 0};
    int bounds[4] = {0, 0, 0, 0};
    g_prop->propGetInt(frame, XfxpPropFrameTexture, 0, &texture.texture);
    g_prop->propGetIntN(frame, XfxpPropFrameBounds, 4, bounds);
    g_prop->propGetInt(frame, XfxpPropFrameUpsideDown, 0, &texture.upsideDown);
    texture.width = bounds[2] - bounds[0];
    texture.height = bounds[3] - bounds[1];
    return texture;
}

/* Returns a buffer that the caller frees, with 4 bytes per pixel. It needs the host's OpenGL
   context to be current. */
static unsigned char* readTexture(Texture texture)
{
    unsigned char* pixels = malloc((size_t)texture.width * texture.height * 4);
    /* The host's buffers may still be bound for its own transfers. */
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    /* Copies all of level 0 and not just a width by height part, so the frame's bounds must span
       the whole texture or the buffer is too small. */
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return pixels;
}

static void writeTexture(Texture texture, const unsigned char* pixels)
{
    /* With an unpack buffer bound, OpenGL would take the pixels pointer as an offset into that
       buffer. */
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels);
}

static int render(void* instance)
{
    void* output = xfxpTestPinFrame(instance, "Output");
    void* first = xfxpTestPinFrame(instance, XFXP_KIND == XfxpKindFilter ? "Source" : "SourceFrom");
    if (!output || !first)
        return 1;
    Texture out = describeFrame(output);
    Texture in = describeFrame(first);
    unsigned char* pixels = readTexture(in);
    /* Taken from the first input but used for the second input and the output too, so the three
       must have the same size. */
    const size_t bytes = (size_t)in.width * in.height * 4;
#ifdef XFXP_TRANSITION
    void* second = xfxpTestPinFrame(instance, "SourceTo");
    unsigned char* to = readTexture(describeFrame(second));
    void* parameters = NULL;
    void* progressParameter = NULL;
    double progress = 0;
    g_vfx->effectGetParameterSet(instance, &parameters);
    g_param->paramGetHandle(parameters, "Progress", &progressParameter, NULL);
    g_param->paramGetValue(progressParameter, &progress);
    /* Alpha is blended like the colours. Adding 0.5 rounds to nearest, as the cast truncates: 100
       and 200 at progress 0.25 give 75 + 50 + 0.5 = 125.5, stored as 125. */
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = (unsigned char)(pixels[i] * (1.0 - progress) + to[i] * progress + 0.5);
    free(to);
    g_vfx->pinReleaseVideoFrame(second);
#else
    /* Every fourth byte is alpha and stays as it is; a colour of 200 becomes 55. */
    for (size_t i = 0; i < bytes; ++i)
        if (i % 4 != 3)
            pixels[i] = (unsigned char)(255 - pixels[i]);
#endif
    writeTexture(out, pixels);
    free(pixels);
    /* The output's rows run as the input's did. */
    g_prop->propSetInt(output, XfxpPropFrameUpsideDown, 0, in.upsideDown);
#ifdef XFXP_KEEP_FRAME
    /* Kept past this render, returned at the next one or at the end. */
    if (g_kept)
        g_vfx->pinReleaseVideoFrame(g_kept);
    /* The previous frame is returned only now, so two Source frames are held during a second
       render. */
    g_kept = first;
#else
    g_vfx->pinReleaseVideoFrame(first);
#endif
    /* Comes last because the orientation is still written to this frame above. */
    g_vfx->pinReleaseVideoFrame(output);
    return 0;
}

static int mainEntry(int action, void* handle, void* inArgs, void* outArgs)
{
    (void)inArgs;
    (void)outArgs;
    switch (action) {
    case XfxpActionDescribe:
#ifdef XFXP_ORIENTATION
        g_prop->propSetInt(xfxpTestEffectProperties(handle), XfxpPropInputOrientation, 0,
                           XFXP_ORIENTATION);
#endif
        return xfxpTestDescribe(handle, XFXP_KIND);
    case XfxpActionRender:
        return render(handle);
#ifdef XFXP_KEEP_FRAME
    case XfxpActionDestroyInstance:
        if (g_kept)
            g_vfx->pinReleaseVideoFrame(g_kept);
        /* Cleared so that a later render or destroy doesn't release the same frame twice. */
        g_kept = NULL;
        return 0;
#endif
    default:
        return 0;
    }
}

static const XfxpPlugin g_plugin = {XfxpPluginKindVideoEffect, XFXP_IDENTIFIER, 1, 0,
                                    xfxpTestSetHost,           mainEntry};

XFXP_EXPORT int xfxpGetNumberOfPlugins(void)
{
    return 1;
}

XFXP_EXPORT const XfxpPlugin* xfxpGetPlugin(int index)
{
    return index == 0 ? &g_plugin : NULL;
}
