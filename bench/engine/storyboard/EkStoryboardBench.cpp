// The caption and sticker rewriting passes over a 1 MB description (_Ek)
// beside copying the same text with QXmlStreamReader and QXmlStreamWriter
// (_QtCopy); a compiled caption constraint (_Ek) beside the same arithmetic
// written in C++ over a hash map of its variables (_Cpp). Every benchmark
// reports its heap allocations per iteration ("allocs").
#include "bench/support/EkHeapAllocationCount.h"
#include "engine/storyboard/EkAnimatedStickerInfo.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <string>
#include <unordered_map>

namespace {

// A caption description of about 1 MB: constrained tracks, a constrained
// transform with keyframes, timed tracks and groups.
const CEkString& description()
{
    // The lambda runs on the first call and its result is kept, so all benchmarks in the process
    // share one text. Callers fetch it before they read the allocation counter, which keeps the
    // cost of building it out of their figures.
    static const CEkString text = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<storyboard "
                        "sceneWidth=\"1280\" sceneHeight=\"720\">\r\n\t<textTrack "
                        "source=\"placeholder\" height=\"72\" clipStart=\"0\" "
                        "clipDuration=\"1001\"/>\r\n";
        // The size is tested before each block is added, so the text ends a little past 1,048,576
        // bytes: by less than one block, plus the closing tag.
        for (int i = 0; s.size() < (1u << 20); ++i) {
            const std::string n = std::to_string(i);
            // The index goes into the source name and into the last part of the constraint ("ct +
            // 0", "ct + 1" and so on), so no two tracks carry the same caption constraint text.
            s += "\t<track source=\"image" + n +
                 ".png\" captionConstraint=\"cl - 10:cr + 10:cb:ct + " + n +
                 "\" stickerConstraint=\"sl:sr:sb:st\" timeAmendmentMode=\"changeDuration\" "
                 "clipStart=\"0\" clipDuration=\"1001\">\r\n\t\t<effect name=\"transform\" "
                 "hasConstraint=\"1\">\r\n\t\t\t<param name=\"transX\" captionConstraint=\"chc "
                 "* 0.5\" stickerConstraint=\"shc+5\" value=\"0\"/>\r\n\t\t\t<animation "
                 "paramName=\"opacity\">\r\n\t\t\t\t<key time=\"0\" value=\"0\" "
                 "captionConstraint=\"cw / ccw\" stickerConstraint=\"sw*0.5\"/>\r\n"
                 "\t\t\t\t<key time=\"500\" value=\"1\"/>\r\n\t\t\t</animation>\r\n"
                 "\t\t</effect>\r\n\t</track>\r\n\t<trackGroup "
                 "timeAmendmentMode=\"changeDuration\" duration=\"1001\"/>\r\n";
        }
        return CEkString((s + "</storyboard>\r\n").c_str());
    }();
    return text;
}

// Call it right after the timed loop, when iterations() holds the final count, with the counter
// value read just before that loop. A counter that rose by 300 over 100 iterations gives allocs =
// 3.
void reportAllocations(benchmark::State& state, int64_t before)
{
    state.counters["allocs"] = benchmark::Counter(
        double(int64_t(EkHeapAllocationCount().load()) - before) / double(state.iterations()));
}

// Hands the same constant input to the pass each time. The returned temporary dies inside the
// iteration, so freeing the result is timed along with making it.
template <class Pass>
void runPass(benchmark::State& state, Pass pass)
{
    // Must come before the counter is read: the first call may build the text, and those
    // allocations would otherwise be charged to the pass.
    const CEkString& input = description();
    const int64_t before = int64_t(EkHeapAllocationCount().load());
    for (auto _ : state)
        benchmark::DoNotOptimize(pass(input));
    reportAllocations(state, before);
    // Uses the same factor of two as qtCopy(), so the bytes per second of a pair can be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * input.size() * 2);
}

// The reference: the same token-by-token copy through Qt's reader and writer.
void qtCopy(benchmark::State& state)
{
    // The conversion to QString is done once, ahead of the counter, so the loop pays for reading
    // and writing only.
    const QString input = description().toQString();
    const int64_t before = int64_t(EkHeapAllocationCount().load());
    for (auto _ : state) {
        // A fresh string for each iteration, so its growth while the writer appends is part of
        // both the time and the allocation count.
        QString output;
        QXmlStreamWriter writer(&output);
        // Writes the XML declaration itself. The reader's StartDocument token then falls into the
        // default case, which keeps the declaration from appearing twice.
        writer.writeStartDocument();
        QXmlStreamReader reader(input);
        // atEnd() also turns true after a parse error, so malformed text ends the loop instead of
        // hanging it.
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                writer.writeStartElement(reader.qualifiedName().toString());
                writer.writeAttributes(reader.attributes());
                break;
            case QXmlStreamReader::EndElement:
                writer.writeEndElement();
                break;
            // Line ends and tabs between the tags inside the root arrive here too, so the
            // indentation is copied with the rest.
            case QXmlStreamReader::Characters:
                writer.writeCharacters(reader.text().toString());
                break;
            default:
                break;
            }
        }
        writer.writeEndDocument();
        benchmark::DoNotOptimize(output);
    }
    reportAllocations(state, before);
    // A QString holds two bytes per UTF-16 unit, hence the factor.
    state.SetBytesProcessed(int64_t(state.iterations()) * input.size() * 2);
}

// Top lies above bottom on an axis that points up. The caption box is 400 wide and 40 high, the
// compound box 800 by 200.
const SEkRect kCaptionBox{-100.0f, 20.0f, 300.0f, -20.0f};
const SEkRect kCompoundBox{-400.0f, 100.0f, 400.0f, -100.0f};

void BM_CaptionFitting_Ek(benchmark::State& state)
{
    runPass(state, [](const CEkString& d) {
        return EkApplyCaptionConstraint(d, kCaptionBox, kCompoundBox);
    });
}
void BM_CaptionFitting_QtCopy(benchmark::State& state)
{
    // The three _QtCopy benchmarks do identical work; each exists to give the _Ek benchmark with
    // the same prefix a partner.
    qtCopy(state);
}

void BM_CaptionRetiming_Ek(benchmark::State& state)
{
    // 3000 differs from the 1001 written throughout the description, so the pass is asked for a
    // real change of duration.
    runPass(state, [](const CEkString& d) { return EkCaptionDescSetDuration(d, 3000); });
}
void BM_CaptionRetiming_QtCopy(benchmark::State& state)
{
    qtCopy(state);
}

void BM_StickerFitting_Ek(benchmark::State& state)
{
    runPass(state, [](const CEkString& d) {
        return EkBuildConstrainedStickerDescription(d, kCaptionBox);
    });
}
void BM_StickerFitting_QtCopy(benchmark::State& state)
{
    qtCopy(state);
}

// BM_ConstraintEvaluation_Cpp spells out this formula by hand, so a change here must be repeated
// there or the pair no longer computes the same value.
const char* const kConstraint = "cl + cw * 0.5 - max(ccr, cr) / 2 + cch";

void BM_ConstraintEvaluation_Ek(benchmark::State& state)
{
    CEkStoryboardExpressionPtr expression;
    const CEkString text(kConstraint);
    // Compiled once, outside the loop: one text in, one expression out. The benchmark measures
    // evaluation alone.
    EkCompileExpressionList(&text, 1, &expression);
    EkEvaluateCaptionConstraint(expression, kCaptionBox, kCompoundBox); // the first call sets up
    SEkRect box = kCaptionBox;
    const int64_t before = int64_t(EkHeapAllocationCount().load());
    for (auto _ : state) {
        // Moves the box by a thousandth each time so that the inputs, cl and cw, change between
        // evaluations. The C++ counterpart takes the same steps.
        box.left += 1e-3f;
        benchmark::DoNotOptimize(EkEvaluateCaptionConstraint(expression, box, kCompoundBox));
    }
    reportAllocations(state, before);
}

void BM_ConstraintEvaluation_Cpp(benchmark::State& state)
{
    // Holds all eight names before the counter is read, so the assignments in the loop find
    // existing nodes and insert nothing. Names the formula does not use, such as ct and ccl, only
    // add to the size of the map.
    std::unordered_map<std::string, float> vars;
    const char* const names[] = {"cl", "cr", "ct", "cb", "cw", "ccr", "cch", "ccl"};
    for (const char* name : names)
        vars[name] = 0.0f;
    // Keys made ahead of the loop, so a lookup hashes and compares but does not construct a
    // string.
    const std::string cl = "cl", cr = "cr", cw = "cw", ccr = "ccr", cch = "cch";
    SEkRect box = kCaptionBox;
    const int64_t before = int64_t(EkHeapAllocationCount().load());
    for (auto _ : state) {
        box.left += 1e-3f;
        vars[cl] = box.left;
        vars[cr] = box.right;
        vars[cw] = box.right - box.left;
        vars[ccr] = kCompoundBox.right;
        vars[cch] = kCompoundBox.top - kCompoundBox.bottom;
        // The values just stored are looked up again, so each variable the formula uses costs one
        // store and one find per evaluation.
        const double a = vars.find(cl)->second;
        const double b = vars.find(cw)->second;
        const double c = vars.find(ccr)->second;
        const double d = vars.find(cr)->second;
        const double e = vars.find(cch)->second;
        // The conditional is max(ccr, cr). In the first iteration cl is about -99.999, cw 399.999,
        // ccr 400, cr 300 and cch 200, which gives -99.999 + 199.9995 - 200 + 200 = 100.0005.
        benchmark::DoNotOptimize(float(a + b * 0.5 - (c <= d ? d : c) / 2 + e));
    }
    reportAllocations(state, before);
}

} // namespace

BENCHMARK(BM_CaptionFitting_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionFitting_QtCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionRetiming_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionRetiming_QtCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickerFitting_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickerFitting_QtCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstraintEvaluation_Ek);
BENCHMARK(BM_ConstraintEvaluation_Cpp);
