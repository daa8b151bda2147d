/*
 * Builds shader collection payloads field by field and checks what the reader makes of them, from
 * the raw bytes up to the pipeline check. The first tests hand the bytes straight to
 * CXraShader::Deserialize; the later ones mostly write a file and go through XraLoadShaderStage.
 * An accepted payload holds, in this order, version, stage code, seven reflection lists, three
 * local sizes, variants and binding tables, so a change to the reader's order has to be made here
 * too. Bad content shows up as a shader without variants plus a logged line, while a missing or
 * empty file gives no shader at all.
 */
#include "engine/render/api/XraShader.h"

#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "tests/engine/render/api/XraShaderPayload.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestBytes.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

CXraRef<CXraShader> deserialize(const XraShaderPayload& payload)
{
    return CXraRef<CXraShader>::Adopt(CXraShader::Deserialize(payload.file()));
}

// A payload with the header and an empty reflection, ready for variants.
XraShaderPayload withEmptyReflection()
{
    XraShaderPayload payload;
    payload.i16(1).i16(XraShaderCodeFragment).emptyReflection();
    return payload;
}

std::string writeFile(const std::string& name, const CEkByteArray& bytes)
{
    const std::string path = EkTestFolder() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a test opens the path. Binary mode keeps newline bytes from being translated on
    // platforms that do so.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

} // namespace

TEST(XraShader, UnknownVersionGivesAShaderWithoutVariants)
{
    EkLogCapture log;
    XraShaderPayload payload;
    // Apart from its version the payload carries a usable variant, so the empty result comes from
    // the version check alone.
    payload.i16(2).i16(0).emptyReflection().i16(1).variant(150, 0, "#version 150\n").i16(0);
    const CXraRef<CXraShader> shader = deserialize(payload);
    EXPECT_TRUE(log.contains("Attempted to deserialize CXraShader with unknown version 2"));
    EXPECT_FALSE(shader->HasVariants());
    EXPECT_EQ(shader->GetReflection(), nullptr);
    // The refused 2 is not taken over from the payload.
    EXPECT_EQ(shader->GetVersion(), 1);
}

TEST(XraShader, LastVariantOfAKeyWinsAndOthersAreFoundExactly)
{
    XraShaderPayload payload = withEmptyReflection();
    payload.i16(4)
        .variant(150, 0, "first")
        .variant(100, 1, "es")
        .variant(150, 0, "second")
        .variant(120, 0, "old")
        .i16(0);
    const CXraRef<CXraShader> shader = deserialize(payload);
    EXPECT_EQ(shader->GetStageCode(), XraShaderCodeFragment);
    EXPECT_EQ(EkTestBytes(shader->FindVariant({XraShaderSourceGlsl, 150, 0}).source), "second");
    EXPECT_EQ(EkTestBytes(shader->FindVariant({XraShaderSourceGlsl, 100, 1}).entryPoint), "main");
    // Each key is close to a stored one but differs in one field: 330 is no stored version, 100
    // was stored with 1 as its last field, and 2 is another source kind. A lookup therefore has no
    // nearest match to fall back on; it returns an empty variant instead.
    for (const SXraShaderKey& missing :
         {SXraShaderKey{1, 330, 0}, SXraShaderKey{1, 100, 0}, SXraShaderKey{2, 150, 0}}) {
        const SXraShaderVariant variant = shader->FindVariant(missing);
        EXPECT_TRUE(variant.source.isEmpty() && variant.entryPoint.isEmpty()) << missing.version;
        EXPECT_EQ(variant.flags, 0);
    }
    EXPECT_FALSE(shader->GetReflection()->IsValid());
}

TEST(XraShader, FirstBindingOfATableAndFirstTableOfAKeyWin)
{
    XraShaderPayload payload = withEmptyReflection();
    payload.i16(1).variant(150, 0, "#version 150\n").i16(3);
    // Three entries of three numbers: 2 maps to (7, 8), 4 to (1, 1), then 2 again to (9, 9). The
    // repeated 2 is dropped, which leaves two entries and (7, 8) in place.
    payload.key(150, 0).i16(3).i16(2).i16(7).i16(8).i16(4).i16(1).i16(1).i16(2).i16(9).i16(9);
    // The same key as the table before, so its entry for 5 must not be merged in. It still has to
    // be read to its end, or the table after it would start at the wrong byte.
    payload.key(150, 0).i16(1).i16(5).i16(5).i16(5);
    // Binding numbers are unsigned 16-bit values, so the -1 written here comes back as 0xffff.
    payload.key(100, 1).i16(1).i16(0).i16(-1).i16(3);
    const CXraRef<CXraShader> shader = deserialize(payload);
    ASSERT_TRUE(shader->HasVariants());
    const auto& maps = shader->GetBindingMaps();
    ASSERT_EQ(maps.size(), 2u);
    const XraShaderBindingMap& desktop = maps.at({1, 150, 0});
    EXPECT_EQ(desktop.size(), 2u);
    EXPECT_EQ(desktop.at(2), std::make_pair(uint16_t(7), uint16_t(8)));
    EXPECT_EQ(desktop.at(4), std::make_pair(uint16_t(1), uint16_t(1)));
    EXPECT_EQ(maps.at({1, 100, 1}).at(0), std::make_pair(uint16_t(0xffff), uint16_t(3)));
}

TEST(XraShader, ReadsEveryReflectionList)
{
    XraShaderPayload payload;
    payload.i16(1).i16(XraShaderCodeCompute);
    // One input and no outputs.
    payload.i16(1).bytes("position").i16(XraTypeVec2).i16(0).i16(-1).i16(-1).i16(0).i32(0).i16(0);
    payload.i16(0);
    // A uniform block with an array member and a struct member.
    payload.i16(1).bytes("Block").bytes("block").i32(64).i16(3).i16(0).i16(2);
    payload.bytes("weights")
        .i16(XraTypeFloat)
        .i32(0)
        .i32(32)
        .i16(1)
        .i32(2)
        .i16(16)
        .i16(0)
        .boolean(false)
        .i16(0);
    // The closing 1 announces one struct member, so "m" lands inside "inner" and not beside it.
    // The 0 that ends "m" closes the nesting.
    payload.bytes("inner").i16(0).i32(32).i32(16).i16(0).i16(0).i16(0).boolean(true).i16(1);
    payload.bytes("m").i16(XraTypeMat2).i32(32).i32(32).i16(0).i16(0).i16(16).boolean(true).i16(0);
    // A push-constant block, a storage block, a sampler, a storage image.
    payload.i16(1).bytes("Push").i32(16).i16(0);
    payload.i16(1).bytes("Data").bytes("data").i32(4).i16(5).i16(1).i16(0);
    payload.i16(1)
        .bytes("image")
        .i16(XraTypeSampler2D)
        .i16(-1)
        .i16(1)
        .i16(0)
        .i16(0)
        .i32(0)
        .i16(1)
        .i32(4);
    payload.i16(1).bytes("target").i16(43).i16(-1).i16(2).i16(0).i16(1).i32(2).i16(0);
    payload.i32(8).i32(4).i32(1);
    payload.i16(1).variant(430, 0, "#version 430\n").i16(0);

    const CXraRef<CXraShader> shader = deserialize(payload);
    ASSERT_TRUE(shader->HasVariants());
    const CXraShaderDesc* desc = shader->GetReflection();
    ASSERT_TRUE(desc && desc->IsValid());
    ASSERT_EQ(desc->inputs.size(), 1u);
    EXPECT_EQ(EkTestBytes(desc->inputs[0].name), "position");
    EXPECT_EQ(desc->inputs[0].location, 0);
    EXPECT_EQ(desc->inputs[0].binding, -1);
    ASSERT_EQ(desc->uniformBlocks.size(), 1u);
    const SXraShaderBlock& block = desc->uniformBlocks[0];
    EXPECT_EQ(EkTestBytes(block.instanceName), "block");
    EXPECT_EQ(block.size, 64);
    EXPECT_EQ(block.binding, 3);
    ASSERT_EQ(block.members.size(), 2u);
    EXPECT_EQ(block.members[0].arrayDims, std::vector<int32_t>{2});
    EXPECT_EQ(block.members[0].arrayStride, 16);
    ASSERT_EQ(block.members[1].structMembers.size(), 1u);
    EXPECT_TRUE(block.members[1].structMembers[0].rowMajor);
    EXPECT_EQ(block.members[1].structMembers[0].matrixStride, 16);
    ASSERT_EQ(desc->pushConstantBlocks.size(), 1u);
    EXPECT_EQ(desc->pushConstantBlocks[0].size, 16);
    ASSERT_EQ(desc->storageBlocks.size(), 1u);
    EXPECT_EQ(desc->storageBlocks[0].descriptorSet, 1);
    ASSERT_EQ(desc->combinedImageSamplers.size(), 1u);
    EXPECT_EQ(desc->combinedImageSamplers[0].arrayDims, std::vector<int32_t>{4});
    ASSERT_EQ(desc->storageImages.size(), 1u);
    EXPECT_EQ(desc->storageImages[0].imageFormat, 1);
    EXPECT_EQ(desc->storageImages[0].imageFlags, 2);
    // One comparison covers all three sizes: 8 * 100 + 4 * 10 + 1 = 841.
    EXPECT_EQ(desc->localSize[0] * 100 + desc->localSize[1] * 10 + desc->localSize[2], 841);
}

// A payload that ends early must not hand out variants whose reflection was
// cut off: the pipeline is refused instead of rendering wrongly.
TEST(XraShader, TruncatedFileGivesNoVariantsAndNamesTheFile)
{
    XraShaderPayload whole;
    whole.i16(1).i16(XraShaderCodeVertex).i16(1);
    whole.bytes("position").i16(XraTypeVec2).i16(0).i16(-1).i16(-1).i16(0).i32(0).i16(0);
    for (int list = 0; list < 6; ++list)
        whole.i16(0);
    whole.i32(0).i32(0).i32(0).i16(2).variant(100, 1, "#version 100\nvoid main() {}\n");
    whole.variant(150, 0, "#version 150\nvoid main() {}\n").i16(0);
    // The uncut payload has to be accepted first, or the failures below would say nothing about
    // the cuts.
    ASSERT_TRUE(deserialize(whole)->HasVariants());

    // One byte ends inside the version, and 12 bytes end inside the first input's name, which
    // starts after three 16-bit numbers. The last cut spares the reflection: the two sources of 28
    // characters and the final count alone take 58 bytes, so 40 bytes off the end stop among the
    // variants.
    for (size_t cut : {size_t(1), size_t(12), whole.payload().size() - 40}) {
        EkLogCapture log;
        const std::string path =
            writeFile("Cut" + std::to_string(cut) + ".vert.xsc", whole.cut(cut).file());
        const SXraShaderStage stage = XraLoadShaderStage(path.c_str(), XraStageVertex, 0);
        // Unlike an empty file, a cut one still yields a shader object. A non-null pointer is
        // therefore no proof of a usable shader; HasVariants is.
        ASSERT_TRUE(stage.shader) << cut;
        EXPECT_FALSE(stage.shader->HasVariants()) << cut;
        EXPECT_TRUE(log.contains("Truncated shader collection file: " + path)) << log.text();

        SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(0, -1, -1, 0));
        desc.SetShaderStage(stage);
        EXPECT_FALSE(XraValidateGraphicsPipelineDesc(desc));
        EXPECT_TRUE(log.contains("Invalid shader passed to graphics pipeline!"));
    }
}

TEST(XraShader, StructsNestedBeyondAnyShaderAreRefused)
{
    XraShaderPayload payload;
    payload.i16(1).i16(0).i16(0).i16(0);
    payload.i16(1).bytes("Block").bytes("block").i32(16).i16(0).i16(0);
    const int depth = 5000;
    // Each level announces one struct member and begins it, leaving the next level to supply the
    // member's own count. A reader that calls itself for each level without a limit would go 5000
    // calls deep.
    for (int level = 0; level < depth; ++level)
        payload.i16(1).bytes("s").i16(0).i32(0).i32(16).i16(0).i16(0).i16(0).boolean(false);
    payload.i16(0);
    for (int list = 0; list < 5; ++list)
        payload.i16(0);
    payload.i32(0).i32(0).i32(0).i16(1).variant(150, 0, "#version 150\n").i16(0);
    EkLogCapture log;
    EXPECT_FALSE(deserialize(payload)->HasVariants());
    // Excessive nesting is reported with the same message as a file that ends early.
    EXPECT_TRUE(log.contains("Truncated shader collection file"));
}

TEST(XraLoadShaderStage, MissingAndEmptyFilesGiveNoShader)
{
    const std::string missing = EkTestFolder() + "/Missing.frag.xsc";
    const std::string empty = writeFile("Empty.frag.xsc", CEkByteArray(""));
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Failed to open shader collection file: " + missing},
        {empty, "Empty shader collection file: " + empty},
    };
    for (const auto& [path, message] : cases) {
        // A new capture for each case, so that a message from the case before cannot satisfy the
        // check.
        EkLogCapture log;
        const SXraShaderStage stage = XraLoadShaderStage(path.c_str(), XraStageFragment, 1);
        EXPECT_EQ(stage.stage, XraStageFragment);
        EXPECT_FALSE(stage.shader);
        // The 1 passed in is stored only along with a shader; the stage, in contrast, is filled in
        // even on failure.
        EXPECT_EQ(stage.options, 0);
        EXPECT_TRUE(log.contains(message)) << log.text();
    }
}

TEST(XraLoadShaderStage, CorruptCompressionReadsAsVersionZero)
{
    // The length is given explicitly because the data starts with zero bytes, where a C string
    // would end.
    const std::string path =
        writeFile("Corrupt.frag.xsc", CEkByteArray("\0\0\0\x10garbage-not-zlib", 21));
    EkLogCapture log;
    const SXraShaderStage stage = XraLoadShaderStage(path.c_str(), XraStageFragment, 1);
    ASSERT_TRUE(stage.shader);
    EXPECT_FALSE(stage.shader->HasVariants());
    EXPECT_EQ(stage.options, 1);
    EXPECT_TRUE(log.contains("Attempted to deserialize CXraShader with unknown version 0"));
}
