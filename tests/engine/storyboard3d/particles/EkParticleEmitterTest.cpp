// The emitter simulation: against the python reference, and the stepping,
// seeking, limits, sub-emitters and shapes one by one.
#include "tests/engine/storyboard3d/particles/EkParticleTestSystems.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// Steps particle emitters through time and checks which particles live, where they are and how old
// they are. Scenes are XML text; a context built from one is moved with advance, and rowsAt
// flattens its emitters and sub-emitter instances into rows to compare with the Python reference
// or with a second context. A context keeps its clock and particles between calls, so the order of
// the times matters. The first advance on an unset clock only fixes the start, so the tests begin
// at 0. Times passed in are milliseconds, births and ages are seconds.
struct Row {
    int emitter, list, instance;
    float x, y, age;
};

// Every live particle of the context at t ms, in emitter, sub-list,
// instance and queue order, with its position and age at t.
std::vector<Row> rowsAt(CEkParticleSystemContext& context, int32_t t)
{
    context.advance(t);
    std::vector<Row> rows;
    const float now = float(t) / 1000.0f;
    // List -1 with instance 0 marks the emitter's own particles, so they cannot be mistaken for
    // those of sub-list 0.
    auto add = [&](int e, int l, int i, const CEkParticleEmitter& emitter) {
        for (const auto& p : emitter.particles()) {
            // The position is worked out from the age on each read: a particle born at 0.5 s and
            // read at t = 700 has the age 0.2 s.
            const float age = now - p->birth;
            rows.push_back({e, l, i, p->positionX(age), p->positionY(age), age});
        }
    };
    int e = 0;
    for (const auto& emitter : context.emitters()) {
        add(e, -1, 0, *emitter);
        int l = 0;
        for (const auto& list : emitter->subLists()) {
            int i = 0;
            for (const auto& instance : list->instances)
                add(e, l, i++, *instance);
            ++l;
        }
        ++e;
    }
    return rows;
}

// Runs the reference script on the same scene and parses what it prints: for each time a tag, the
// time and a row count, then six numbers per row. Blocks come back in printed order, and the
// caller pairs them with its times by index.
std::vector<std::vector<Row>> referenceRows(const std::string& file, const std::string& xml,
                                            const std::vector<int32_t>& times)
{
    const std::string path = EkParticleTestFile(file, xml);
    // Each time is followed by a comma, the last one too: 0 and 40 become "0,40,".
    std::string list;
    for (int32_t t : times)
        list += std::to_string(t) + ",";
    int status = 0;
    std::istringstream out(EkReadCommandOutput(
        EkTestPython() + " '" + EkBuildPath("EK_PARTICLE_REFERENCE") + "' '" + path + "' " + list,
        &status));
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. If the script printed nothing, the caller's check on the number of blocks
    // stops the test.
    EXPECT_EQ(status, 0);
    std::vector<std::vector<Row>> all;
    std::string tag;
    int32_t time = 0;
    size_t count = 0;
    while (out >> tag >> time >> count) {
        std::vector<Row> rows(count);
        for (Row& r : rows)
            out >> r.emitter >> r.list >> r.instance >> r.x >> r.y >> r.age;
        all.push_back(std::move(rows));
    }
    return all;
}

// Covers both kinds of sub-emitter in one scene: "trail" emits continuously once its life
// condition holds, "pop" fires one burst when a parent enters the rectangle. The test below
// recognises this scene by its pointer, so pass the constant itself and not a copy.
const char* const kFountain = R"(
  <emitter name="main" width="40" height="20" emitRate="60" lifeSpan="800" lifeSpanVariation="200"
           size="8" sizeVariation="2" endSize="2" source="a.png,b.png" color="1,0.5,0.5,1"
           colorVariation="0.2" rotationVelocity="30">
    <velocity type="angle" angle="90" angleVariation="30" magnitude="100" magnitudeVariation="20"/>
    <acceleration type="point" x="0" y="-50"/>
    <shape type="ellipse"/>
    <subEmitter name="trail" emitRate="40" lifeSpan="300" size="4" width="-1" height="-1" source="c.png">
      <condition mode="life" threshold="30"/>
      <velocity type="point" x="5" xVariation="5"/>
    </subEmitter>
    <subEmitter name="pop" burstMode="true" burstCount="6" lifeSpan="250" source="d.png">
      <condition mode="rectangle" left="-1000" right="1000" bottom="60" top="1000"/>
      <velocity type="angle" angleVariation="180" magnitude="40"/>
      <shape type="rectangle" fill="false"/>
    </subEmitter>
  </emitter>)";

// Two emitters without sub-emitters. "edge" has infinite life, so only maximumEmitted ends its
// emission: at 25 per second the forty particles are out after about 1.6 s and then stay.
const char* const kLines = R"(
  <emitter name="left" offsetX="-100" width="200" height="50" emitRate="33" lifeSpan="1500"
           randomSource="true" source="a.png,b.png,c.png" rotation="45" rotationVariation="10">
    <shape type="line" mirrored="true"/>
    <velocity type="point" x="10" xVariation="3" y="-4"/>
  </emitter>
  <emitter name="edge" offsetY="50" width="60" height="30" emitRate="25" lifeSpan="-1"
           maximumEmitted="40" source="a.png">
    <shape type="rectangle" fill="0"/>
    <velocity type="angle" angle="-45" magnitude="30"/>
  </emitter>)";

class EkParticleReferenceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EkParticleReferenceTest, MatchesThePythonSimulationAtEveryFrameAndSeek)
{
    const std::string xml = EkParticleScene(GetParam());
    std::vector<int32_t> times;
    // Steady playback first: 126 frames of 40 ms, each eight simulation steps of 5 ms.
    for (int32_t t = 0; t <= 5000; t += 40)
        times.push_back(t);
    // Then seeks on the same context: a long jump forward, 10 ms back, far back, forward by a
    // second, back again and a last long jump. Each starts from the state the one before it left.
    for (int32_t t : {9000, 8990, 1000, 2000, 600, 12000})
        times.push_back(t);
    // Compares pointers, not text. It gives reference-1.xml for the fountain and reference-0.xml
    // for the other scene, so the two runs do not overwrite each other's file.
    const auto expected =
        referenceRows("reference-" + std::to_string(GetParam() == kFountain) + ".xml", xml, times);
    ASSERT_EQ(expected.size(), times.size());
    auto context = EkParticleContextFor(xml);
    for (size_t k = 0; k < times.size(); ++k) {
        const std::vector<Row> rows = rowsAt(*context.get(), times[k]);
        ASSERT_EQ(rows.size(), expected[k].size()) << "at " << times[k] << " ms";
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row &a = rows[r], &b = expected[k][r];
            // Checked before the numbers: once the rows are out of step, comparing positions would
            // set different particles against each other.
            ASSERT_EQ(std::make_tuple(a.emitter, a.list, a.instance),
                      std::make_tuple(b.emitter, b.list, b.instance));
            // A tolerance is needed since the expected values come from another implementation and
            // pass through printed text.
            ASSERT_NEAR(a.x, b.x, 1e-4) << "at " << times[k] << " ms, row " << r;
            ASSERT_NEAR(a.y, b.y, 1e-4) << "at " << times[k] << " ms, row " << r;
            ASSERT_NEAR(a.age, b.age, 1e-4) << "at " << times[k] << " ms, row " << r;
        }
    }
}

// The names are taken from the position in Values, so reordering the scenes would swap their
// names.
INSTANTIATE_TEST_SUITE_P(Systems, EkParticleReferenceTest, ::testing::Values(kFountain, kLines),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Fountain" : "LinesAndEdges");
                         });

// Needs a loaded scene with at least one emitter, as front() on an empty list is undefined. The
// reference is good only while the context keeps that emitter.
CEkParticleEmitter& onlyEmitter(CEkParticleSystemContext& context)
{
    return *context.emitters().front();
}

// Ten per second is one every 100 ms, which is 20 steps of 5 ms. The life of 100 s keeps particles
// from dying during the test, so a changed count can only mean an emission.
TEST(EkParticleEmitterTest, RateTenEmitsOneParticleEveryTwentySteps)
{
    auto context = EkParticleContextFor(
        EkParticleScene(R"(<emitter emitRate="10" lifeSpan="100000" source="a.png"/>)"));
    CEkParticleEmitter& emitter = onlyEmitter(*context.get());
    std::vector<int64_t> emittedAtStep;
    size_t live = 0;
    // Advancing by a single step at a time makes stepCount the exact step of the emission; a
    // longer stride would report a later one.
    for (int32_t t = 0; t <= 5 * 100; t += 5) {
        context->advance(t);
        if (emitter.particles().size() != live) {
            live = emitter.particles().size();
            emittedAtStep.push_back(emitter.stepCount());
        }
    }
    EXPECT_EQ(emittedAtStep, (std::vector<int64_t>{20, 40, 60, 80, 100}));
}

struct SeekCase {
    const char* name;
    // Pasted unescaped between the quotes of lifeSpan, so a value may close the quote and add an
    // attribute, as the infinite-life case does to get its maximumEmitted.
    const char* life;
    std::vector<int32_t> path; // the times advanced to, in order
    int64_t lastSteps;         // steps the last advance takes
};

// The step counts show where a replay began. Going back to 9000 costs 600 steps, one and a half
// lives of 2000 ms. Jumping to 5000 with a life of 1000 costs only 200, since older particles
// would be dead anyway. With infinite life nothing can be skipped, and 995 ms is shorter than one
// life, so both are simulated in full.
const SeekCase kSeeks[] = {
    {"BackTo9000ReplaysFrom6000", "2000", {0, 5000, 10000, 9000}, (9000 - 6000) / 5},
    {"BackTo1500ReplaysFromZero", "2000", {0, 5000, 10000, 1500}, 1500 / 5},
    {"ForwardFiveSecondsRestartsOneLifeBefore", "1000", {0, 5000}, 1000 / 5},
    {"ForwardWithInfiniteLifeSimulatesEverything", "-1\" maximumEmitted=\"5", {0, 5000}, 5000 / 5},
    {"ShortForwardSteps", "1000", {0, 995}, 995 / 5},
};

class EkParticleSeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(EkParticleSeekTest, ReplaysAtMostTwoLivesAndShowsTheSameParticles)
{
    const std::string xml = EkParticleScene(std::string("<emitter emitRate=\"50\" lifeSpan=\"") +
                                            GetParam().life + "\" source=\"a.png\"/>");
    auto context = EkParticleContextFor(xml);
    int64_t before = 0;
    for (int32_t t : GetParam().path) {
        // Taken again before every advance, so after the loop the difference covers the last
        // advance alone.
        before = onlyEmitter(*context.get()).stepCount();
        context->advance(t);
    }
    EXPECT_EQ(onlyEmitter(*context.get()).stepCount() - before, GetParam().lastSteps);
    // A fresh system jumping straight there shows the same particles.
    auto fresh = EkParticleContextFor(xml);
    const int32_t target = GetParam().path.back();
    const auto a = rowsAt(*context.get(), target);
    // Sets the clock, so that the next call is a real jump from 0 and not the start of an unset
    // clock, which would show no particles.
    fresh->advance(0);
    const auto b = rowsAt(*fresh.get(), target);
    // The positions must be equal to the last bit: whichever way the time is reached, the replay
    // has to draw the same random values for the same particles.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].x, b[i].x);
}

INSTANTIATE_TEST_SUITE_P(Seeks, EkParticleSeekTest, ::testing::ValuesIn(kSeeks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EkParticleEmitterTest, SeekBeforeMinusOneEnds)
{
    auto context = EkParticleContextFor(
        EkParticleScene(R"(<emitter emitRate="50" lifeSpan="1000" source="a.png"/>)"));
    context->advance(0);
    context->advance(3000);
    context->advance(-100); // used to reset for ever
    EXPECT_EQ(onlyEmitter(*context.get()).clock(), -100);
    EXPECT_TRUE(onlyEmitter(*context.get()).particles().empty());
    // A negative clock is an unset one: the next advance starts there.
    context->advance(500);
    context->advance(900);
    // From 500 to 900 ms at 50 per second makes 20, and with a life of 1000 ms none of them has
    // died yet.
    EXPECT_EQ(onlyEmitter(*context.get()).particles().size(), 20u);
}

TEST(EkParticleEmitterTest, MaximumEmittedHoldsUntilOneDies)
{
    // At 1000 per second a single 5 ms step emits five particles, so the limit is already reached
    // at t = 5.
    auto context = EkParticleContextFor(EkParticleScene(
        R"(<emitter emitRate="1000" lifeSpan="300" maximumEmitted="5" source="a.png"/>)"));
    context->advance(0);
    // Stops at 295, before the oldest particle can reach its life of 300 ms.
    for (int32_t t = 5; t < 300; t += 5) {
        context->advance(t);
        ASSERT_EQ(onlyEmitter(*context.get()).particles().size(), 5u) << t;
    }
    context->advance(400);
    const auto& particles = onlyEmitter(*context.get()).particles();
    ASSERT_EQ(particles.size(), 5u);
    EXPECT_GT(particles.front()->birth, 0.29f); // the first five died and were replaced
}

TEST(EkParticleEmitterTest, EmissionRectangleOfOddWidthSpansMinusTwoToThree)
{
    // The edges are whole numbers: half of 5 cut down to 2 puts the left edge at -2, and the full
    // width of 5 then ends at 3.
    auto context = EkParticleContextFor(EkParticleScene(
        R"(<emitter width="5" height="1" emitRate="2000" lifeSpan="5000" source="a.png"/>)"));
    context->advance(0);
    // One second at 2000 per second gives about 2000 samples over a width of 5, dense enough to
    // come within 0.01 of both edges.
    context->advance(1000);
    float low = 1e9f, high = -1e9f;
    for (const auto& p : onlyEmitter(*context.get()).particles()) {
        low = std::min(low, p->x);
        high = std::max(high, p->x);
    }
    EXPECT_GE(low, -2.0f);
    EXPECT_LT(low, -1.99f);
    EXPECT_LE(high, 3.0f);
    EXPECT_GT(high, 2.99f);
}

// Each parent rises at 100 units per second, and the first is born after about 250 ms. The %s is
// filled in by rising(), so a literal percent sign added here must be doubled.
const char* const kRising = R"(
  <emitter emitRate="4" lifeSpan="2000" size="20" source="a.png">
    <velocity type="point" y="100"/>
    %s
  </emitter>)";

// The finished text must fit into 2048 bytes including the terminator, because snprintf cuts off
// what is longer. Percent signs in sub are harmless, as it is passed as an argument and not as the
// format.
std::string rising(const std::string& sub)
{
    char text[2048];
    std::snprintf(text, sizeof text, kRising, sub.c_str());
    return EkParticleScene(text);
}

TEST(EkParticleEmitterTest, BurstReplacesItsDyingParticleAlongItsPath)
{
    auto context = EkParticleContextFor(rising(
        R"(<subEmitter burstMode="true" burstCount="7" lifeSpan="400" size="2" source="s.png">
             <condition mode="rectangle" left="-10" right="10" bottom="40" top="1000"/>
           </subEmitter>)"));
    CEkParticleEmitter& emitter = onlyEmitter(*context.get());
    context->advance(0);
    // One step per advance, so the burst is seen in the very step that made it and t - 5 is the
    // start of that step.
    for (int32_t t = 0; t <= 1000; t += 5) {
        context->advance(t);
        const auto& instances = emitter.subLists()[0]->instances;
        if (!instances.empty()) {
            // The parent's top edge (size 20) met y = 40 once it had risen
            // to 30 at 100/s: the burst follows it over its last step, and
            // the parent is gone.
            EXPECT_EQ(instances.front()->parent(), nullptr);
            const auto& burst = instances.front()->particles();
            ASSERT_EQ(burst.size(), 7u);
            const float start = float(t - 5) / 1000.0f;
            EXPECT_FLOAT_EQ(burst.front()->birth, start);
            EXPECT_FLOAT_EQ(burst.back()->birth, start + 0.005f);
            EXPECT_NEAR(burst.back()->y, 30.0f, 0.01f);
            // The seven particles have six gaps between them. The parent moves 0.5 units in a 5 ms
            // step, so neighbours are 0.5 / 6, about 0.083, apart.
            for (size_t i = 1; i < burst.size(); ++i)
                EXPECT_NEAR(burst[i]->y - burst[i - 1]->y, 0.5f / 6.0f, 1e-3f);
            return;
        }
    }
    FAIL() << "no burst";
}

TEST(EkParticleEmitterTest, ContinuousSubEmitterOutlivesItsParentUntilItsLastParticleDies)
{
    auto context = EkParticleContextFor(rising(
        R"(<subEmitter emitRate="100" lifeSpan="300" width="-1" height="-1" source="s.png">
             <condition threshold="0"/>
           </subEmitter>)"));
    CEkParticleEmitter& emitter = onlyEmitter(*context.get());
    // Held across all advances: instances come and go inside this container, while the sub-list
    // that owns it stays in place.
    const auto& instances = emitter.subLists()[0]->instances;
    context->advance(0);
    bool sawOrphan = false;
    for (int32_t t = 0; t <= 2600; t += 20) {
        context->advance(t);
        for (const auto& instance : instances) {
            if (instance->parent()) {
                // width -1: a square as wide as the parent's size (20).
                const SEkParticle& parent = *instance->parent();
                for (const auto& p : instance->particles()) {
                    // The parent's age when this particle was born, not its age now. The parent
                    // has moved on since, so its present position would be the wrong centre.
                    const float age = p->birth - parent.birth;
                    EXPECT_GE(p->x, parent.positionX(age) - 10.0f);
                    EXPECT_LE(p->x, parent.positionX(age) + 10.0f);
                }
            }
            else {
                sawOrphan = true;
                // An orphan exists only for its remaining particles, so an empty one must already
                // have been removed.
                EXPECT_FALSE(instance->particles().empty());
                // The last in the queue is the youngest. It may live 300 ms, plus up to one frame
                // of 20 ms.
                EXPECT_LE(t - 1000 * instance->particles().back()->birth, 300.0f + 20.0f);
            }
        }
    }
    // Keeps the test from passing without an orphan. The first parent is born near 250 ms and dies
    // near 2250, so orphans appear before the loop ends at 2600.
    EXPECT_TRUE(sawOrphan);
}

TEST(EkParticleEmitterTest, TwoContextsOfOneDescriptionShowTheSameParticles)
{
    const std::string xml = EkParticleScene(kFountain);
    auto a = EkParticleContextFor(xml), b = EkParticleContextFor(xml);
    for (int32_t t : {0, 700, 1400, 333, 2500}) {
        // The two contexts take turns, so random numbers drawn from one shared stream would make
        // them differ here.
        const auto ra = rowsAt(*a.get(), t), rb = rowsAt(*b.get(), t);
        ASSERT_EQ(ra.size(), rb.size());
        for (size_t i = 0; i < ra.size(); ++i)
            EXPECT_EQ(std::make_pair(ra[i].x, ra[i].y), std::make_pair(rb[i].x, rb[i].y));
    }
}

// Masks drawn by ImageMagick: the left half of a 40 x 20 image covered.
class EkParticleMaskTest : public ::testing::Test {
protected:
    // The arguments reach the shell as they stand, so callers quote their own draw commands; only
    // the output path is quoted here.
    static std::string magick(const std::string& name, const std::string& arguments)
    {
        const std::string path = EkTestBinaryDir() + "/" + name;
        EkReadCommandOutput("convert " + arguments + " '" + path + "'");
        return path;
    }
    std::vector<std::pair<float, float>> positions(const std::string& file)
    {
        // Built by hand because the scene names its mask by bare file name: the base directory
        // must be set before the description is loaded.
        auto context = EkMakeParticleContext();
        context->setBaseDirectory(CEkString((EkTestBinaryDir() + "/").c_str()));
        context->snapshotControls();
        context->loadDescriptionString(
            nullptr,
            CEkString(EkParticleScene("<emitter width=\"40\" height=\"20\" offsetX=\"100\" "
                                      "emitRate=\"1000\" lifeSpan=\"5000\" "
                                      "source=\"a.png\"><shape type=\"mask\" mask=\"" +
                                      file + "\"/></emitter>")
                          .c_str()));
        context->advance(0);
        // Half a second at 1000 per second gives 500 particles, all alive with a life of 5000 ms.
        // The emission rectangle runs from 80 to 120 in x and from -10 to 10 in y.
        context->advance(500);
        std::vector<std::pair<float, float>> out;
        for (const auto& p : context->emitters().front()->particles())
            out.emplace_back(p->x, p->y);
        return out;
    }
};

TEST_F(EkParticleMaskTest, ParticlesAppearOnCoveredCellsOnly)
{
    magick("mask-alpha.png", "-size 40x20 xc:none -fill white -draw 'rectangle 0,0 19,19'");
    // Colour type 0 is greyscale without alpha, so here brightness has to decide what is covered.
    magick("mask-grey.png", "-size 40x20 xc:black -fill gray60 -draw 'rectangle 0,10 39,19' "
                            "-fill white -draw 'point 0,19' -define png:color-type=0 "
                            "-define png:bit-depth=8");
    const auto left = positions("mask-alpha.png");
    ASSERT_EQ(left.size(), 500u);
    for (const auto& p : left) {
        // Columns 0 to 19 are covered and a particle sits at its column's number, so the largest x
        // is 80 + 19 and not 80 + 20.
        EXPECT_GE(p.first, 80.0f);
        EXPECT_LE(p.first, 80.0f + 19.0f);
    }
    // Grey: the covered lower half of the image is rows 0 to 9 from the bottom.
    const auto lower = positions("mask-grey.png");
    ASSERT_EQ(lower.size(), 500u);
    // Image rows count from the top but y grows upwards, so image row 19 lies at -10 and row 10 at
    // -1.
    for (const auto& p : lower)
        EXPECT_LE(p.second, -10.0f + 9.0f);
}

TEST_F(EkParticleMaskTest, MissingMaskLogsAndEmitsAtTheCorner)
{
    // Must exist before positions() runs, as the message is logged in there.
    EkLogCapture log;
    const auto corner = positions("no-such-mask.png");
    ASSERT_FALSE(corner.empty());
    // The lower left corner of the emission rectangle: 100 - 40 / 2 = 80 and -20 / 2 = -10.
    EXPECT_EQ(corner.front(), std::make_pair(80.0f, -10.0f));
    EXPECT_TRUE(log.contains("Failed to load mask image ")) << log.text();
}

TEST_F(EkParticleMaskTest, GridOverImagesWiderThan32767PixelsSamplesTheRightColumns)
{
    QImage wide(40000, 1, QImage::Format_Alpha8);
    // A new QImage holds uninitialised pixels, so the uncovered part has to be cleared explicitly.
    wide.fill(0);
    for (int x = 30000; x < 40000; ++x)
        wide.scanLine(0)[x] = 255;
    SEkParticleRect rect;
    rect.right = 4.0f;
    rect.top = 1.0f;
    // Four cells over 40000 pixels are 10000 pixels each, and the covered range from 30000 on is
    // exactly cell 3. Reaching it takes pixel columns beyond the signed 16-bit range.
    const auto points = SEkParticleShape::maskGrid(wide, rect);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], std::make_pair(3, 0));
}

} // namespace
