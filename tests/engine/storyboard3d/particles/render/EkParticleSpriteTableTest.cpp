// Sprite atlases: their layout within the maximum texture size, sequence
// frames by age and loop mode, atlases built from ImageMagick PNGs and
// caftool sequences, bad files, and one atlas per source set.
// First: Qt's headers make macros of the simulation's "emit" and "slots".
#include "engine/storyboard3d/particles/EkParticleEmitter.h"

#include "engine/media/caf/EkCafReader.h"
#include "engine/storyboard3d/particles/render/EkParticleSpriteTable.h"
#include "tests/engine/storyboard3d/EkCaftoolTestSequence.h"
#include "tests/engine/storyboard3d/particles/render/EkParticleRenderRig.h"

#include <filesystem>
#include <fstream>

namespace {

// One call and its expected layout. cell leaves out the one-texel gap that goes with each cell, so
// three cells of 64 give 3 * 65 = 195. Width, height and cell aren't compared when fits is false.
struct SLayoutCase {
    int32_t count, largest, maxSize;
    bool fits;
    int32_t width, height, cell;
};

TEST(EkParticleAtlasLayoutTest, CellsShrinkUntilTheAtlasFitsBothWays)
{
    // The third row shrinks: nine images need a 3 x 3 grid, 2048 / 3 leaves 682 texels a cell, 681
    // without the gap, and 3 * 682 gives 2046. For 10000 images in 64 texels, a grid of 100 a side
    // has less than a texel for each.
    const SLayoutCase cases[] = {
        {3, 64, 4096, true, 195, 65, 64},        // one row
        {100, 200, 2048, true, 2010, 2010, 200}, // ten rows of ten, no shrinking
        {9, 1000, 2048, true, 2046, 2046, 681},  // shrunk to a 3 x 3 grid
        {10000, 512, 64, false, 1, 1, 0},        // below one texel
        {0, 0, 4096, true, 1, 1, 0},             // nothing decoded
        {1, 4096, 4096, true, 4096, 4096, 4095}, // one cell a texel too wide
    };
    for (const SLayoutCase& c : cases) {
        EkLogCapture log;
        const SEkParticleAtlasLayout layout = EkParticleAtlasLayout(c.count, c.largest, c.maxSize);
        const std::string what = std::to_string(c.count) + " of " + std::to_string(c.largest);
        EXPECT_EQ(layout.fits, c.fits) << what;
        // The capture is new for each case, so the message must appear when this layout fails and
        // must be absent when it fits.
        EXPECT_EQ(log.contains("We can't allocate a texture to store all the sprite images!"),
                  !c.fits)
            << what;
        if (!c.fits)
            continue;
        EXPECT_EQ(layout.width, c.width) << what;
        EXPECT_EQ(layout.height, c.height) << what;
        EXPECT_EQ(layout.cell, c.cell) << what;
    }
}

TEST(EkParticleAtlasLayoutTest, NonSquareCountsStayWithinTheMaximum)
{
    for (int32_t count : {2, 5, 50, 51, 99, 1000, 4097})
        for (int32_t maxSize : {64, 1000, 2048}) {
            const SEkParticleAtlasLayout layout = EkParticleAtlasLayout(count, 300, maxSize);
            if (!layout.fits)
                continue;
            EXPECT_LE(layout.width, maxSize) << count << " in " << maxSize;
            EXPECT_LE(layout.height, maxSize) << count << " in " << maxSize;
            // Each row takes cell + 1 texels. Rows times columns must reach the count, or some
            // image would have no cell.
            const int32_t rows = layout.height / (layout.cell + 1);
            EXPECT_GE(rows * layout.columns, count) << count << " in " << maxSize;
        }
    // The loop skips layouts that don't fit, so this one is required to. Unshrunk, 2048 / 301
    // gives 6 cells a side, room for 36 of the 50, so the cells have to shrink.
    const SEkParticleAtlasLayout fifty = EkParticleAtlasLayout(50, 300, 2048);
    EXPECT_TRUE(fifty.fits);
    EXPECT_LE(fifty.height, 2048);
}

TEST(EkParticleSpriteFrameTest, SequenceFramesFollowAgeAndLoopMode)
{
    SEkParticleSpriteTable table;
    table.sources.resize(2);
    // Each frame's left edge is its own index, so the first number of a returned rectangle tells
    // which frame was picked.
    for (int32_t i = 0; i < 10; ++i)
        table.sources[0].frames.push_back({float(i), 0.0f, float(i) + 1.0f, 1.0f});
    table.sources[0].frameRate = 25.0f;
    table.sources[1].frames.push_back({0.5f, 0.0f, 1.0f, 1.0f}); // a still image
    struct SCase {
        int32_t loopMode;
        float age;
        float frame;
    };
    // Age 0.625 at 25 frames a second is step 15 of a ten-frame sequence. Mode 3 holds the last
    // frame, 9; modes 1 and 0 wrap to 15 - 10 = 5; mode 2 runs back and gives 19 - 15 = 4. 2.0f +
    // 0.84f rounds down, so that age comes back as just under 21 steps and lands on step 20, a new
    // forward run at frame 0. A negative age shows frame 0.
    const SCase cases[] = {{3, 0.625f, 9}, {1, 0.625f, 5}, {2, 0.625f, 4}, {0, 0.625f, 5},
                           {1, 0.2f, 5},   {2, 0.84f, 0},  {1, -1.0f, 0}};
    for (const SCase& c : cases) {
        table.sources[0].loopMode = c.loopMode;
        const auto rect = table.frameFor(0, 2.0f, 2.0f + c.age);
        ASSERT_TRUE(rect);
        EXPECT_EQ((*rect)[0], c.frame) << "loop " << c.loopMode << " age " << c.age;
    }
    EXPECT_EQ((*table.frameFor(1, 0.0f, 7.0f))[0], 0.5f);
    // Indexes outside the two sources give no rectangle, and neither does a source whose frame
    // list is empty, as the last check shows.
    EXPECT_FALSE(table.frameFor(2, 0.0f, 1.0f));
    EXPECT_FALSE(table.frameFor(-1, 0.0f, 1.0f));
    table.sources[0].frames.clear();
    EXPECT_FALSE(table.frameFor(0, 0.0f, 1.0f));
}

class EkParticleSpriteTableTest : public EkParticleRenderRig {
protected:
    // An emitter description of the sources, for the atlas builder.
    SEkParticleEmitterDesc& sources(std::vector<std::string> names)
    {
        // The one m_desc is refilled on each call, so a reference returned earlier shows the
        // latest list.
        m_desc.sources.clear();
        for (const std::string& name : names)
            m_desc.sources.push_back(CEkString(name.c_str()));
        return m_desc;
    }
    CEkString base() const { return CEkString((m_folder + "/").c_str()); }

    SEkParticleEmitterDesc m_desc;
    CEkParticleSpriteTableCache m_cache;
};

class EkParticleSequenceTableTest : public EkParticleSpriteTableTest {
protected:
    // The caftool sequence (four frames of 20 x 10) the CAF cases share:
    // caftool takes seconds to start, so it runs once for the suite.
    static void SetUpTestSuite() { EkWriteCaftoolSequence(sequenceFolder()); }
    static std::string sequenceFolder() { return EkCaftoolSequenceFolder("particle-sequence"); }
    static std::string sequence() { return sequenceFolder() + "/customimage.caf"; }
};

// A PNG that can't be decoded keeps its index but gets no cell: there are four sources, yet the
// atlas is 3 * 65 = 195 wide. Its single rectangle is all zeros, so later sources don't shift.
TEST_F(EkParticleSpriteTableTest, ThreePngsMakeOneRowAndBadOnesKeepTheirPlace)
{
    sprite("a.png", "radial");
    sprite("b.png", "radial");
    sprite("c.png", "radial");
    std::ofstream(m_folder + "/bad.png") << "not an image";
    const SEkParticleSpriteTable* table = EkBuildParticleSpriteTable(
        sources({"a.png", "bad.png", "b.png", "c.png"}), m_cache, 4096, base());
    ASSERT_TRUE(table && table->texture);
    EXPECT_EQ(table->texture->GetSize().width, 195);
    EXPECT_EQ(table->texture->GetSize().height, 65);
    ASSERT_EQ(table->sources.size(), 4u);
    const std::array<float, 4> empty{};
    EXPECT_EQ(table->sources[1].frames.front(), empty);
    const float starts[] = {0.0f, 65.0f, 130.0f};
    // Maps cell order to source order: the second cell belongs to source 2, because source 1 is
    // the bad file.
    const int32_t sourceOf[] = {0, 2, 3};
    const EkRgbaImage atlas = m_context.read(table->texture.Get());
    for (int32_t i = 0; i < 3; ++i) {
        const auto& rect = table->sources[size_t(sourceOf[i])].frames.front();
        EXPECT_FLOAT_EQ(rect[0] * 195.0f, starts[i]);
        EXPECT_FLOAT_EQ(rect[2] * 195.0f, starts[i] + 64.0f);
        EXPECT_FLOAT_EQ(rect[3], 64.0f / 65.0f);
        EXPECT_EQ(table->sources[size_t(sourceOf[i])].loopMode, 1);
        EXPECT_EQ(table->sources[size_t(sourceOf[i])].frameRate, 0.0f);
        // The gradient's centre is opaque white; the texel between cells and
        // the row under them stay transparent.
        const size_t centre = (32 * 195 + size_t(starts[i]) + 32) * 4;
        // Offsets are (row * 195 + column) * 4, and + 3 picks alpha. Column 64 of a cell and row
        // 64 are the gap.
        EXPECT_NEAR(atlas[centre + 3], 1.0f, 0.02f);
        EXPECT_EQ(atlas[(32 * 195 + size_t(starts[i]) + 64) * 4 + 3], 0.0f);
        EXPECT_EQ(atlas[(64 * 195 + size_t(starts[i]) + 32) * 4 + 3], 0.0f);
    }
}

TEST_F(EkParticleSpriteTableTest, NineLargePngsShrinkIntoTheMaximum)
{
    std::vector<std::string> names;
    const std::string big = sprite("big.png", "white", 1000);
    for (int32_t i = 0; i < 9; ++i) {
        names.push_back("big" + std::to_string(i) + ".png");
        std::filesystem::copy_file(big, m_folder + "/" + names.back());
    }
    const SEkParticleSpriteTable* table =
        EkBuildParticleSpriteTable(sources(names), m_cache, 2048, base());
    ASSERT_TRUE(table && table->texture);
    EXPECT_EQ(table->texture->GetSize().width, 2046);
    EXPECT_EQ(table->texture->GetSize().height, 2046);
    const auto& last = table->sources[8].frames.front();
    // Source 8 lies in the third column, 2 * 682 = 1364 texels in, and is 681 wide without its
    // gap.
    EXPECT_FLOAT_EQ(last[0] * 2046.0f, 1364.0f);
    EXPECT_FLOAT_EQ((last[2] - last[0]) * 2046.0f, 681.0f);
}

TEST_F(EkParticleSpriteTableTest, TooManyImagesLeaveTheEmitterWithoutAtlas)
{
    sprite("a.png");
    sprite("b.png");
    EkLogCapture log;
    // A maximum of 1 has no room for two cells. The failed build returns null and leaves nothing
    // in the cache.
    EXPECT_FALSE(EkBuildParticleSpriteTable(sources({"a.png", "b.png"}), m_cache, 1, base()));
    EXPECT_TRUE(log.contains("We can't allocate a texture to store all the sprite images!"));
    EXPECT_EQ(m_cache.size(), 0u);
}

TEST_F(EkParticleSequenceTableTest, CafFramesAreStretchedIntoSquareCells)
{
    const std::string caf = "seq.caf";
    std::filesystem::copy_file(sequence(), m_folder + "/" + caf);
    CEkCafReader reader(CEkString((m_folder + "/" + caf).c_str()));
    ASSERT_TRUE(reader.isOpen());
    const int32_t frames = int32_t(reader.frameCount());
    ASSERT_GE(frames, 4);
    const SEkParticleSpriteTable* table =
        EkBuildParticleSpriteTable(sources({caf, "missing.png"}), m_cache, 2048, base());
    ASSERT_TRUE(table && table->texture);
    // The cell side is the frame's longer edge, 20, plus the gap, so four frames make 84 x 21.
    // missing.png takes no cell.
    EXPECT_EQ(table->texture->GetSize().width, 21 * frames);
    EXPECT_EQ(table->texture->GetSize().height, 21);
    ASSERT_EQ(table->sources[0].frames.size(), size_t(frames));
    EXPECT_EQ(table->sources[0].frameRate, 15.0f);
    EXPECT_EQ(table->sources[0].loopMode, reader.loopMode());
    const auto& second = table->sources[0].frames[1];
    EXPECT_FLOAT_EQ(second[0] * float(21 * frames), 21.0f);
    EXPECT_FLOAT_EQ(second[3] * 21.0f, 20.0f); // 10 rows stretched to 20
    EXPECT_EQ(table->sources[1].frames.front(), (std::array<float, 4>{}));
}

TEST_F(EkParticleSequenceTableTest, EmptyAndTruncatedCafsAreRefusedByTheirReader)
{
    std::filesystem::copy_file(sequence(), m_folder + "/cut.caf");
    std::filesystem::resize_file(m_folder + "/cut.caf", 40);
    std::ofstream(m_folder + "/empty.caf").close();
    sprite("a.png");
    const SEkParticleSpriteTable* table = EkBuildParticleSpriteTable(
        sources({"empty.caf", "cut.caf", "a.png"}), m_cache, 2048, base());
    ASSERT_TRUE(table && table->texture);
    // A CAF that can't be read has an empty frame list, unlike a bad PNG, which gets one zero
    // rectangle. Neither takes a cell, so a.png alone makes the atlas 65 wide.
    EXPECT_TRUE(table->sources[0].frames.empty());
    EXPECT_TRUE(table->sources[1].frames.empty());
    EXPECT_EQ(table->sources[1].frameRate, 0.0f);
    EXPECT_EQ(table->texture->GetSize().width, 65);
}

TEST_F(EkParticleSpriteTableTest, OneSourceSetIsBuiltOnce)
{
    sprite("a.png");
    sprite("b.png");
    const SEkParticleSpriteTable* first =
        EkBuildParticleSpriteTable(sources({"a.png", "b.png"}), m_cache, 2048, base());
    const SEkParticleSpriteTable* again =
        EkBuildParticleSpriteTable(sources({"a.png", "b.png"}), m_cache, 2048, base());
    // The same names in the same order return the stored table itself, counted as one hit. Swapped
    // names are a different set, since source indexes follow the list order, so the cache ends
    // with two tables.
    EXPECT_EQ(first, again);
    EXPECT_EQ(m_cache.hits(), 1);
    const SEkParticleSpriteTable* other =
        EkBuildParticleSpriteTable(sources({"b.png", "a.png"}), m_cache, 2048, base());
    EXPECT_NE(other, first);
    EXPECT_EQ(m_cache.size(), 2u);
}

} // namespace
