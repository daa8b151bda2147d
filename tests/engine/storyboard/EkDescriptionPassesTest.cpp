/*
 * Runs the description rewriting passes over generated documents, once on well-formed input and
 * once on damaged input. All passes share one signature, text in and text out, so a single table
 * drives both tests and a new pass needs just one more entry. The first test hands inputs and
 * outputs to an XML check in one batch, while the second only needs the calls to return.
 */
#include "engine/storyboard/EkAnimatedStickerInfo.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkCaptionLayoutInfo.h"
#include "engine/storyboard/EkStoryboardExpression.h"

#include "tests/engine/storyboard/EkDescriptionCorpus.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Pass = std::function<CEkString(const CEkString&)>;

const struct {
    const char* name;
    Pass run;
} kPasses[] = {
    {"fitting",
     [](const CEkString& d) {
         return EkApplyCaptionConstraint(d, {-100.0f, 20.0f, 300.0f, -20.0f},
                                         {-400.0f, 100.0f, 400.0f, -100.0f});
     }},
    {"re-timing", [](const CEkString& d) { return EkCaptionDescSetDuration(d, 3000); }},
    {"sticker fitting",
     [](const CEkString& d) {
         return EkBuildConstrainedStickerDescription(d, {-50.0f, 60.0f, 50.0f, -40.0f});
     }},
    {"tag editing",
     [](const CEkString& d) {
         // The source holds characters that XML reserves, so the pass has to escape them for its
         // output to stay well-formed.
         return EkCaptionDescSetShadow(EkCaptionDescSetSource(d, CEkString("<a & \"b\">")), true,
                                       {0.5f, 0.25f, 1.0f, 1.0f}, 1.0f, -1.0f, 2.0f);
     }},
};

TEST(EkDescriptionPassesTest, EveryPassWritesWellFormedXml)
{
    EkLogCapture quiet; // the corpus holds constraints that do not compile
    EkDescriptionCorpus corpus(2026);
    std::vector<std::string> inputs;
    for (int i = 0; i < 150; ++i)
        inputs.push_back(corpus.next());
    std::vector<std::string> outputs;
    for (const auto& pass : kPasses) {
        // Outputs are stored pass by pass, one per input and in input order; the index arithmetic
        // below depends on this.
        for (const std::string& input : inputs)
            outputs.push_back(EkUtf8(pass.run(CEkString(input.c_str()))));
    }
    // The inputs themselves first: a corpus python3 refuses proves nothing.
    std::vector<std::string> all = inputs;
    all.insert(all.end(), outputs.begin(), outputs.end());
    const std::vector<int> bad = EkIllFormedXml(all, "well_formed_passes");
    for (int index : bad) {
        const size_t i = size_t(index);
        if (i < inputs.size()) {
            ADD_FAILURE() << "input " << i << ": " << inputs[i];
            continue;
        }
        // The batch holds 150 inputs followed by 600 outputs. Index 470 gives o = 320, and 320 /
        // 150 = 2 names "sticker fitting", while 320 % 150 = 20 is its input.
        const size_t o = i - inputs.size();
        ADD_FAILURE() << kPasses[o / inputs.size()].name << " of " << inputs[o % inputs.size()]
                      << "\ngave " << outputs[o];
    }
}

// Each input with bytes changed at random: the passes, the layout readers and
// the expression compiler end on any of them.
TEST(EkDescriptionPassesTest, ByteFlippedDescriptionsNeverCrashOrHang)
{
    EkLogCapture quiet;
    std::vector<std::string> seeds;
    EkDescriptionCorpus corpus(7);
    for (int i = 0; i < 20; ++i)
        seeds.push_back(corpus.next());
    for (const char* path :
         {":/appfx/storyboard/default-caption.xml", ":/appfx/storyboard/no-fade-caption.xml"})
        seeds.push_back(EkUtf8(EkReadResourceText(path)));
    std::mt19937 rng(99);
    int outputs = 0;
    for (const std::string& seed : seeds) {
        for (int round = 0; round < 25; ++round) {
            // Each round starts from the undamaged seed, so changes do not pile up beyond the one
            // to eight of that round.
            std::string flipped = seed;
            const int flips = 1 + int(rng() % 8);
            for (int f = 0; f < flips && !flipped.empty(); ++f)
                flipped[rng() % flipped.size()] = char(rng() % 256);
            // The length is passed along because a changed byte may be zero, which would cut a
            // plain C string short.
            const CEkString text = CEkString::fromUtf8(flipped.data(), int(flipped.size()));
            for (const auto& pass : kPasses)
                outputs += !pass.run(text).isNull();
            SEkCaptionLayoutInfo info;
            EkReadCaptionLayoutInfo(text, info);
            SEkAnimatedStickerInfo sticker;
            EkReadAnimatedStickerInfo(text, CEkString("/pkg"), sticker);
            const CEkByteArray bytes(flipped.data(), int(flipped.size()));
            // The temporary owner deletes the compiled expression at once and accepts a null
            // result.
            std::unique_ptr<CEkStoryboardExpression>(EkCompileExpression(bytes, 0));
        }
    }
    // Guards against passes that return null for everything, which would leave the loop with
    // little to exercise.
    EXPECT_GT(outputs, 0);
}

} // namespace
