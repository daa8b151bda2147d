// The line stroking descriptor makes the contexts that hold the effect's
// lines and stroke meshes.
#include "engine/effects/color/EkLineStrokingEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/text/lines/EkLineMeshCache.h"
#include "engine/text/lines/EkLineStrokingContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

#include <gtest/gtest.h>

namespace {

TEST(EkLineStrokingEffectTest, DescriptorCreatesLineStrokingContexts)
{
    EkRegisterColorAndGeometryEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("line stroking", &descriptor), EkOk);
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(descriptor->CreateContext(false, &context), EkOk);
    auto* lines = dynamic_cast<CEkLineStrokingContext*>(context);
    ASSERT_NE(lines, nullptr);

    CEkLineStrokingInstance instance;
    lines->setLineInfoString(&instance,
                             CEkString("{\"sceneWidth\": 10, \"sceneHeight\": 10, "
                                       "\"lines\": [{\"id\": 0, \"points\": [{}, {}]}]}"));
    ASSERT_NE(lines->meshSet(), nullptr);
    EXPECT_EQ(lines->meshSet()->meshes().size(), 1u);
    // The interface's release of resources gives the lines up.
    context->ReleaseResources();
    EXPECT_EQ(lines->meshSet(), nullptr);
    context->Release();
    descriptor->Release();
}

} // namespace
