// String work done by the engine's class (_Ek) beside the same work done by
// QString (_Qt); EkBenchMain prints the ratios.
//
// The UTF-8 conversions run on --ek_string_mb megabytes of text (8 by
// default; --ek_string_mb=100 for the full-size run).
#include "engine/core/text/EkString.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include "bench/support/EkBenchOptions.h"
#include <cstdlib>
#include <random>

#include <cstdlib>
#include <string>

namespace {

// Size of the generated texts in bytes, never less than one megabyte, which searchText() counts
// on.
size_t textBytes()
{
    // atol gives 0 for text that is not a number, so a bad value ends up at the default of 8
    // below, as do 0 and negative ones.
    const long value = std::atol(EkBenchOption("string_mb", "8"));
    // Shifting by 20 turns megabytes into bytes: 8 becomes 8388608.
    return size_t(value > 0 ? value : 8) << 20;
}

// Mostly ASCII words with an accented letter now and then, as in names,
// paths, XML and JSON.
const std::string& asciiHeavyUtf8()
{
    static const std::string text = [] {
        // Two of the ten words hold a two-byte character. A hex escape runs on while hex digits
        // follow: "\xAF" ends here because 'v' is not one, but a word with a letter from a to f in
        // that place would need a split literal.
        static const char* const kWords[] = {"engine ",      "frame ",       "shader ", "clip ",
                                             "caf\xC3\xA9 ", "track ",       "render ", "effect ",
                                             "video ",       "na\xC3\xAFve "};
        std::mt19937 rng(3);
        std::string out;
        const size_t size = textBytes();
        out.reserve(size + 16);
        // Whole words only, with no trimming afterwards, so the text never ends inside a
        // character. It may run up to 6 bytes over size, which the reserve covers.
        while (out.size() < size)
            out += kWords[rng() % 10];
        return out;
    }();
    return text;
}

// Chinese text: three bytes per character, a space or punctuation now and then.
const std::string& cjkUtf8()
{
    static const std::string text = [] {
        std::mt19937 rng(4);
        std::string out;
        const size_t size = textBytes();
        out.reserve(size + 16);
        while (out.size() < size) {
            // Gives 0x4E00 to 0x9DFF, all within the three-byte range of UTF-8 and below the
            // surrogates.
            const char32_t cp = 0x4E00 + rng() % 0x5000;
            // Three-byte UTF-8 by hand: the top 4 bits, then 6, then 6. 0x4E00 becomes E4 B8 80.
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
            // About one character in 16 is followed by a separator. The comma is three bytes long
            // as well, so a pass adds at most 6 bytes and stays within the reserve.
            if (rng() % 16 == 0)
                out += rng() % 2 ? " " : "\xEF\xBC\x8C"; // a space or a full-width comma
        }
        return out;
    }();
    return text;
}

// The text is built while the arguments are evaluated, before the timed loop starts. Its length is
// passed as an int, so string_mb has to stay below 2048.
void fromUtf8Ek(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        const CEkString s = CEkString::fromUtf8(text.data(), int(text.size()));
        benchmark::DoNotOptimize(s.constData());
    }
    // Counts UTF-8 input bytes. toUtf8Ek and toUtf8Qt count the UTF-8 side too, so the rates of
    // both directions can be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void fromUtf8Qt(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        const QString s = QString::fromUtf8(text.data(), int(text.size()));
        benchmark::DoNotOptimize(s.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void toUtf8Ek(benchmark::State& state, const std::string& text)
{
    // Decoded once up front, so the loop times only the encoding.
    const CEkString s = CEkString::fromUtf8(text.data(), int(text.size()));
    for (auto _ : state) {
        const CEkByteArray bytes = s.toUtf8();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void toUtf8Qt(benchmark::State& state, const std::string& text)
{
    const QString s = QString::fromUtf8(text.data(), int(text.size()));
    for (auto _ : state) {
        const QByteArray bytes = s.toUtf8();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// A megabyte of words with the needle at the very end.
const std::string& searchText()
{
    // The words are at least a megabyte long, so the needle always follows a full megabyte of
    // UTF-8.
    static const std::string text = asciiHeavyUtf8().substr(0, 1 << 20) + "the needle at the end";
    return text;
}

// Has no general body: only the two specialisations below can be used. The type appears only in
// the return value, so callers must name it.
template <typename String>
String fromUtf8(const std::string& text);
template <>
CEkString fromUtf8<CEkString>(const std::string& text)
{
    return CEkString::fromUtf8(text.data(), int(text.size()));
}
template <>
QString fromUtf8<QString>(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

template <typename String>
void indexOfString(benchmark::State& state)
{
    // Both strings are decoded before the loop; only the search is timed.
    const String text = fromUtf8<String>(searchText());
    const String needle = fromUtf8<String>("the needle at the end");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
}

template <typename String>
void indexOfShortNeedle(benchmark::State& state)
{
    // A text of 400 bytes before the match, so the fixed cost of a call matters more than the
    // scanning speed.
    const String text = fromUtf8<String>(searchText().substr(0, 400) + "key=value");
    const String needle = fromUtf8<String>("key=");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
}

// Every "e " of a megabyte of words (about 60000 matches) becomes a longer,
// then a shorter text.
template <typename String>
void replaceMany(benchmark::State& state, const char* after)
{
    const String text = fromUtf8<String>(searchText());
    // Among the ten words, "engine ", "frame " and "naïve " end in a match; "café " does not,
    // because its last letter is accented.
    const String before = fromUtf8<String>("e ");
    const String replacement = fromUtf8<String>(after);
    for (auto _ : state) {
        // replace() changes the string in place, so each pass starts from a new copy and the cost
        // of copying is timed as well.
        String copy = text;
        copy.replace(before, replacement);
        benchmark::DoNotOptimize(copy.constData());
    }
}

template <typename String, typename Char>
void appendUnits(benchmark::State& state)
{
    for (auto _ : state) {
        String s;
        // u'a' + i % 26 is an int, so it is cast back to char16_t before Char is built from it.
        // The string starts empty without a reserve, so its growth is timed.
        for (int i = 0; i < 100000; ++i)
            s.append(Char(char16_t(u'a' + i % 26)));
        benchmark::DoNotOptimize(s.constData());
    }
}

} // namespace

void BM_FromUtf8Ascii_Ek(benchmark::State& s)
{
    fromUtf8Ek(s, asciiHeavyUtf8());
}
void BM_FromUtf8Ascii_Qt(benchmark::State& s)
{
    fromUtf8Qt(s, asciiHeavyUtf8());
}
void BM_FromUtf8Cjk_Ek(benchmark::State& s)
{
    fromUtf8Ek(s, cjkUtf8());
}
void BM_FromUtf8Cjk_Qt(benchmark::State& s)
{
    fromUtf8Qt(s, cjkUtf8());
}
void BM_ToUtf8Ascii_Ek(benchmark::State& s)
{
    toUtf8Ek(s, asciiHeavyUtf8());
}
void BM_ToUtf8Ascii_Qt(benchmark::State& s)
{
    toUtf8Qt(s, asciiHeavyUtf8());
}
void BM_ToUtf8Cjk_Ek(benchmark::State& s)
{
    toUtf8Ek(s, cjkUtf8());
}
void BM_ToUtf8Cjk_Qt(benchmark::State& s)
{
    toUtf8Qt(s, cjkUtf8());
}
void BM_StringIndexOf1MB_Ek(benchmark::State& s)
{
    indexOfString<CEkString>(s);
}
void BM_StringIndexOf1MB_Qt(benchmark::State& s)
{
    indexOfString<QString>(s);
}
void BM_StringIndexOfShort_Ek(benchmark::State& s)
{
    indexOfShortNeedle<CEkString>(s);
}
void BM_StringIndexOfShort_Qt(benchmark::State& s)
{
    indexOfShortNeedle<QString>(s);
}
void BM_StringReplaceLonger_Ek(benchmark::State& s)
{
    // Two units become three, so the text grows by one unit per match.
    replaceMany<CEkString>(s, "e, ");
}
void BM_StringReplaceLonger_Qt(benchmark::State& s)
{
    replaceMany<QString>(s, "e, ");
}
void BM_StringReplaceShorter_Ek(benchmark::State& s)
{
    // Two units become one, so the text shrinks by one unit per match.
    replaceMany<CEkString>(s, "_");
}
void BM_StringReplaceShorter_Qt(benchmark::State& s)
{
    replaceMany<QString>(s, "_");
}
void BM_AppendUnit_Ek(benchmark::State& s)
{
    // Each string class is paired with its own character type, so no conversion between libraries
    // is timed.
    appendUnits<CEkString, CEkChar>(s);
}
void BM_AppendUnit_Qt(benchmark::State& s)
{
    appendUnits<QString, QChar>(s);
}

BENCHMARK(BM_FromUtf8Ascii_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromUtf8Ascii_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromUtf8Cjk_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromUtf8Cjk_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToUtf8Ascii_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToUtf8Ascii_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToUtf8Cjk_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToUtf8Cjk_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringIndexOf1MB_Ek);
BENCHMARK(BM_StringIndexOf1MB_Qt);
BENCHMARK(BM_StringIndexOfShort_Ek);
BENCHMARK(BM_StringIndexOfShort_Qt);
BENCHMARK(BM_StringReplaceLonger_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringReplaceLonger_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringReplaceShorter_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringReplaceShorter_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendUnit_Ek);
BENCHMARK(BM_AppendUnit_Qt);
