// Render buffers that the driver refuses: the draw leaves its target as it
// was and gives its geometry's buffers back to the pools.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/opengl/EkOpenGLFunctionNames.h"
#include "engine/render/opengl/XraOglGL.h"
#include "engine/text/vector/EkPathRenderer.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/text/vector/EkPathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using StorageMultisample = void(GL_APIENTRYP)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
// The driver's function, kept for refusableStorage() to call. A GL function pointer carries no
// state of its own, so this and the switch below are globals.
StorageMultisample g_realStorage = nullptr;
// Read at each call, so one draw can be refused and the next let through on the same context.
bool g_refuseStorage = false;

// Asks the driver for a negative width while refusing: it reports an error
// and the render buffer is not made.
void GL_APIENTRY refusableStorage(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                  GLsizei height)
{
    g_realStorage(target, samples, format, g_refuseStorage ? -1 : width, height);
}

// Finds the entry by its name and puts refusableStorage() in its slot. A null slot stays null. A
// slot that already holds the replacement is skipped: saving that as g_realStorage would make
// refusableStorage() call itself without end.
void hookMultisampledStorage(SEkOpenGLSharedFunctions& functions)
{
    for (int i = 0; i < kEkOpenGLTableBSize; ++i) {
        if (std::strcmp(kEkOpenGLTableBNames[i], "glRenderbufferStorageMultisample") != 0)
            continue;
        void*& slot = functions.tableB[i];
        if (slot && slot != reinterpret_cast<void*>(&refusableStorage)) {
            g_realStorage = reinterpret_cast<StorageMultisample>(slot);
            slot = reinterpret_cast<void*>(&refusableStorage);
        }
    }
}

std::vector<uint8_t> pixels(CXraContext* context, CXraTexture* texture)
{
    std::vector<uint8_t> bytes(16 * 16 * 4);
    context->DownloadTexture(texture, bytes.data(), 16 * 4, 0, 0, 16, 16, 0, 0);
    return bytes;
}

} // namespace

TEST(EkPathRendererFailureTest, RefusedRenderBuffersLeaveTheTargetAndRecycleTheGeometry)
{
    XraOglTestContext context(EkOpenGLCoreProfile, &hookMultisampledStorage);
    ASSERT_TRUE(context);
    // Null would mean that no entry was replaced, and the refusal below would have no effect.
    ASSERT_TRUE(g_realStorage);
    auto target = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, {16, 16}, 1, XraTextureRenderTarget));
    // 90 is neither the 0 of a clear nor the 255 of the white fill, so either one reaching the
    // target changes the comparison.
    const std::vector<uint8_t> before(16 * 16 * 4, 90);
    ASSERT_TRUE(context->UploadTexture(target.Get(), before.data(), 16 * 4, 0, 0, 16, 16, 0, 0));

    EkPathRef square(new CEkGraphicsPath);
    square->moveTo({2, 2});
    square->lineTo({14, 2});
    square->lineTo({14, 14});
    square->lineTo({2, 14});
    CEkMatrix4x4 mvp;
    mvp.ortho(0.0f, 16.0f, 16.0f, 0.0f, -1.0f, 1.0f);
    SEkPathFill white;
    CEkPathRenderer renderer;
    // Both draws go through this one call, so g_refuseStorage is what differs between them.
    const auto draw = [&] {
        renderer.drawPath(target.Get(), {0, 0, 16, 16}, mvp, 0,
                          EkPathDrawMultisample | EkPathDrawClear, square.get(), CEkTransform(),
                          white);
    };

    g_refuseStorage = true;
    draw();
    g_refuseStorage = false;
    EXPECT_EQ(pixels(context.get(), target.Get()), before);
    // The renderer is new, so one pooled buffer of each kind means the geometry was built before
    // the refusal and then released.
    EXPECT_EQ(renderer.pooledBufferCount(EkPathVertexBuffer), 1u);
    EXPECT_EQ(renderer.pooledBufferCount(EkPathIndexBuffer), 1u);

    // The next draw makes what the refused one could not.
    draw();
    const std::vector<uint8_t> after = pixels(context.get(), target.Get());
    // Pixel (8, 8) lies inside the square, and its alpha is the last of its 4 bytes. The first
    // pixel lies outside, so its alpha goes from 90 to 0 by the clear.
    EXPECT_EQ(after[(8 * 16 + 8) * 4 + 3], 255);
    EXPECT_EQ(after[3], 0);
}
