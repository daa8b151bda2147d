// Byte-array work done by the engine's class (_Ek) beside the same work done
// by QByteArray (_Qt) or zlib (_Zlib); EkBenchMain prints the ratios.
#include "engine/core/text/EkByteArray.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>

#include <memory>
#include <random>
#include <string>

namespace {

// Text-like bytes: words drawn at random, so that search and compression
// meet realistic repetition.
std::string makeText(size_t size, unsigned seed = 7)
{
    // Each word ends in a space, so any draw order gives separated words. None of them contains
    // "needle" or "key=", which the search benches rely on.
    static const char* const kWords[] = {"engine ", "frame ",  "shader ", "clip ",  "audio ",
                                         "track ",  "render ", "effect ", "video ", "time "};
    // The fixed default seed gives the same byte sequence on every run, so both classes work on
    // identical input.
    std::mt19937 rng(seed);
    std::string text;
    // The loop can overshoot size by at most 6 bytes, since the longest word has 7, so the spare
    // 16 keep the string from reallocating.
    text.reserve(size + 16);
    while (text.size() < size)
        text += kWords[rng() % 10];
    // Cuts the last word where needed so the length is exactly size.
    text.resize(size);
    return text;
}

// Built on the first call and kept until exit, so callers may hold the reference. The needle
// starts at index 1048576, after the whole megabyte of words, which makes a search cross all of
// it.
const std::string& haystack()
{
    static const std::string text = makeText(1 << 20) + "needle at the end";
    return text;
}

template <typename Array>
void appendBytes(benchmark::State& state)
{
    for (auto _ : state) {
        // Starts empty with no reserve on each pass, so the cost of growing the buffer is part of
        // the measured time.
        Array array;
        for (int i = 0; i < 100000; ++i)
            array.append(char('a' + i % 26));
        // Handing out the data pointer keeps the compiler from dropping the appends as unused
        // work.
        benchmark::DoNotOptimize(array.constData());
    }
}

template <typename Array>
void appendChunks(benchmark::State& state)
{
    for (auto _ : state) {
        Array array;
        // Adds 320,000 bytes per pass. The explicit length spares either class from measuring the
        // literal.
        for (int i = 0; i < 20000; ++i)
            array.append("0123456789abcdef", 16);
        benchmark::DoNotOptimize(array.constData());
    }
}

template <typename Array>
Array fromText(const std::string& text)
{
    return Array(text.data(), int(text.size()));
}

template <typename Array>
void indexOfLong(benchmark::State& state)
{
    // Text and needle are built before the loop, so only the search is timed.
    const Array text = fromText<Array>(haystack());
    const Array needle("needle at the end");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
}

template <typename Array>
void indexOfShort(benchmark::State& state)
{
    // The match is at index 200 of 209 bytes, so the fixed cost of a call weighs far more here
    // than in the megabyte search.
    const Array text = fromText<Array>(makeText(200) + "key=value");
    const Array needle("key=");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
}

template <typename Array>
void indexOfByte(benchmark::State& state)
{
    const Array text = fromText<Array>(haystack());
    // Of the ten words only "clip " has an 'l', so the search ends at the first "clip " and does
    // not cross the megabyte.
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf('l'));
}

template <typename Array>
void replace(benchmark::State& state, const char* before, const char* after)
{
    const Array source = fromText<Array>(makeText(1 << 20));
    const Array from(before);
    const Array to(after);
    for (auto _ : state) {
        // replace() edits in place, so every pass needs an unedited copy; otherwise the second
        // pass would find no matches. The cost of copying is therefore timed too, even where
        // QByteArray shares the buffer until the first write.
        Array text = source;
        text.replace(from, to);
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_AppendByte_Ek(benchmark::State& s)
{
    appendBytes<CEkByteArray>(s);
}
void BM_AppendByte_Qt(benchmark::State& s)
{
    appendBytes<QByteArray>(s);
}
void BM_AppendChunk_Ek(benchmark::State& s)
{
    appendChunks<CEkByteArray>(s);
}
void BM_AppendChunk_Qt(benchmark::State& s)
{
    appendChunks<QByteArray>(s);
}
void BM_IndexOf1MB_Ek(benchmark::State& s)
{
    indexOfLong<CEkByteArray>(s);
}
void BM_IndexOf1MB_Qt(benchmark::State& s)
{
    indexOfLong<QByteArray>(s);
}
void BM_IndexOfShort_Ek(benchmark::State& s)
{
    indexOfShort<CEkByteArray>(s);
}
void BM_IndexOfShort_Qt(benchmark::State& s)
{
    indexOfShort<QByteArray>(s);
}
void BM_IndexOfByte_Ek(benchmark::State& s)
{
    indexOfByte<CEkByteArray>(s);
}
void BM_IndexOfByte_Qt(benchmark::State& s)
{
    indexOfByte<QByteArray>(s);
}
void BM_ReplaceLonger_Ek(benchmark::State& s)
{
    // Every match grows from 4 bytes to 8, so the text after it has to move towards the end.
    replace<CEkByteArray>(s, "clip", "sequence");
}
void BM_ReplaceLonger_Qt(benchmark::State& s)
{
    replace<QByteArray>(s, "clip", "sequence");
}
void BM_ReplaceShorter_Ek(benchmark::State& s)
{
    // Every match shrinks from 6 bytes to 2, so the result fits in the space of the source.
    replace<CEkByteArray>(s, "render", "rd");
}
void BM_ReplaceShorter_Qt(benchmark::State& s)
{
    replace<QByteArray>(s, "render", "rd");
}
void BM_ReplaceSame_Ek(benchmark::State& s)
{
    // Both texts are 5 bytes long, so no byte outside a match has to move.
    replace<CEkByteArray>(s, "frame", "FRAME");
}
void BM_ReplaceSame_Qt(benchmark::State& s)
{
    replace<QByteArray>(s, "frame", "FRAME");
}

BENCHMARK(BM_AppendByte_Ek);
BENCHMARK(BM_AppendByte_Qt);
BENCHMARK(BM_AppendChunk_Ek);
BENCHMARK(BM_AppendChunk_Qt);
BENCHMARK(BM_IndexOf1MB_Ek);
BENCHMARK(BM_IndexOf1MB_Qt);
BENCHMARK(BM_IndexOfShort_Ek);
BENCHMARK(BM_IndexOfShort_Qt);
BENCHMARK(BM_IndexOfByte_Ek);
BENCHMARK(BM_IndexOfByte_Qt);
BENCHMARK(BM_ReplaceLonger_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceLonger_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceShorter_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceShorter_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceSame_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceSame_Qt)->Unit(benchmark::kMillisecond);

// 64 MB of text with the 4-byte big-endian size prefix, compressed once.
struct Compressed {
    // Length of the text before compression; the zlib benches size their output buffers by it.
    uLong size;
    std::string input;
};

// Compression runs once, on the first call, before the caller's timed loop; later benches reuse
// the result.
const Compressed& compressed64MB()
{
    static const Compressed made = [] {
        const std::string text = makeText(64u << 20);
        // The worst-case stream size. compress2 takes bound as the capacity and overwrites it with
        // the length it really wrote.
        uLongf bound = compressBound(uLong(text.size()));
        std::string out(4 + bound, '\0');
        // Writes from index 4 to leave room for the size prefix.
        compress2(reinterpret_cast<Bytef*>(&out[4]), &bound,
                  reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), Z_BEST_SPEED);
        // bound now holds the real stream length, so this drops the unused tail.
        out.resize(4 + bound);
        const uint32_t size = uint32_t(text.size());
        // Most significant byte first: 64 MB is 0x04000000, so the shifts by 24, 16, 8 and 0 store
        // 04 00 00 00.
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = char(size >> (24 - 8 * i));
        return Compressed{uLong(text.size()), out};
    }();
    return made;
}

void BM_Uncompress64MB_Ek(benchmark::State& state)
{
    const Compressed& c = compressed64MB();
    const auto* data = reinterpret_cast<const unsigned char*>(c.input.data());
    for (auto _ : state) {
        // Takes the whole input, prefix included, while the zlib calls skip the prefix.
        const CEkByteArray out = EkUncompress(data, int(c.input.size()));
        benchmark::DoNotOptimize(out.constData());
    }
}

// Runs the same body under a second name, so that the fresh-buffer zlib run has an _Ek partner of
// its own.
void BM_Uncompress64MBFreshBuffer_Ek(benchmark::State& state)
{
    BM_Uncompress64MB_Ek(state);
}

void BM_Uncompress64MB_Zlib(benchmark::State& state)
{
    const Compressed& c = compressed64MB();
    // Allocated and zeroed before the loop, so its pages are already in use when timing starts.
    std::string buffer(c.size, '\0');
    for (auto _ : state) {
        // Must be reset on every pass: uncompress reads it as the capacity and writes back the
        // length produced.
        uLongf produced = c.size;
        uncompress(reinterpret_cast<Bytef*>(&buffer[0]), &produced,
                   reinterpret_cast<const Bytef*>(c.input.data()) + 4, uLong(c.input.size() - 4));
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The same work when zlib, like EkUncompress, must write into fresh memory:
// shows how much of the gap above is the first touch of the output pages.
void BM_Uncompress64MBFreshBuffer_Zlib(benchmark::State& state)
{
    const Compressed& c = compressed64MB();
    for (auto _ : state) {
        // new without parentheses leaves the bytes unset, so uncompress is the first to touch the
        // pages. std::make_unique would zero them first and change what is measured.
        std::unique_ptr<Bytef[]> buffer(new Bytef[c.size]);
        uLongf produced = c.size;
        uncompress(buffer.get(), &produced, reinterpret_cast<const Bytef*>(c.input.data()) + 4,
                   uLong(c.input.size() - 4));
        benchmark::DoNotOptimize(buffer.get());
    }
}

// A fixed count of 5 passes replaces the library's own choice of how many to run.
BENCHMARK(BM_Uncompress64MB_Ek)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Uncompress64MB_Zlib)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Uncompress64MBFreshBuffer_Ek)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Uncompress64MBFreshBuffer_Zlib)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
