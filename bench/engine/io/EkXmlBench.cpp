// XML reading and writing by the engine (_Ek) beside QXmlStreamReader and
// QXmlStreamWriter (_Qt) on the same documents; the shared benchmark main
// prints the ratios. The document is --ek_xml_mb megabytes (default 10;
// --ek_xml_mb=50 for the full-size run).
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/devices/EkBuffer.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"

#include <benchmark/benchmark.h>

#include "bench/support/EkBenchOptions.h"
#include <QBuffer>
#include <QString>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <malloc.h>

#include <cstdlib>
#include <string>

namespace {

// Builds one large XML text in memory and times reading it from a byte array, reading it from an
// open device, and writing a similar one. Each measurement is a template instantiated for the
// engine's classes and for Qt's, so both sides run the same source and differ only in the types.
// The read benchmarks share the text, which is built on first use and then kept. The device runs
// also report heap growth, taken as the difference between allocator readings before and during
// the parse.
size_t documentBytes()
{
    // Zero, a negative number or text that is not a number ends up as 1, so the document is at
    // least 1 MiB. The shift turns megabytes into bytes: 10 gives 10485760.
    return size_t(std::max(1, std::atoi(EkBenchOption("xml_mb", "10")))) << 20;
}

// A scene-description-like document: namespaced elements with attributes,
// text with references, CDATA and comments.
const std::string& document()
{
    static const std::string doc = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<scene xmlns=\"urn:scene\" xmlns:fx=\"urn:effects\">\n";
        const size_t size = documentBytes();
        // The size is checked only between whole clips, so the text stays well formed and
        // overshoots the target by less than one clip, plus the closing tag.
        for (int i = 0; s.size() < size; ++i) {
            const std::string n = std::to_string(i);
            // Clip 9 gets kind blur2, start 360 and a param of 31.500000, as to_string prints six
            // decimals. A character that is a hex digit must not directly follow a \x escape in
            // the literal, or it would be read as part of the escape.
            s += "  <clip id=\"" + n + "\" fx:kind=\"blur" + std::to_string(i % 7) +
                 "\" name=\"clip &amp; " + n + "\" start=\"" + std::to_string(i * 40) +
                 "\">\n    <title>Caption number " + n +
                 " with some text</title>\n    <fx:param unit=\"ms\">" + std::to_string(i * 3.5) +
                 "</fx:param>\n    <!-- keyframe " + n + " -->\n    <desc><![CDATA[raw <data> " +
                 n +
                 "]]> and &lt;escaped&gt; \xc3\xa9t\xc3\xa9 \xe2\x82\xac</desc>\n    <empty/>\n"
                 "  </clip>\n";
        }
        return s + "</scene>\n";
    }();
    return doc;
}

size_t heapInUse()
{
    // This glibc figure covers the whole process, so only the difference between two calls says
    // something about a reader.
    return mallinfo2().uordblks;
}

template <class Reader, class Bytes>
void readXmlBytes(benchmark::State& state)
{
    // Made outside the loop, so the conversion is not timed. The length is passed as an int, which
    // limits the document to less than 2 GiB.
    const Bytes bytes(document().data(), int(document().size()));
    for (auto _ : state) {
        Reader reader(bytes);
        int64_t tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void BM_XmlRead_Ek(benchmark::State& state)
{
    readXmlBytes<CEkXmlStreamReader, CEkByteArray>(state);
}

void BM_XmlRead_Qt(benchmark::State& state)
{
    readXmlBytes<QXmlStreamReader, QByteArray>(state);
}

// Reading from a device, with the reader's heap use sampled every 1000
// tokens: it stays near the size of the largest token, not the document.
template <class Reader>
void readDevice(benchmark::State& state, Reader& reader)
{
    // The baseline is taken with the source bytes, the device and the reader already in place, so
    // what they hold by now is not counted.
    const size_t before = heapInUse();
    size_t peak = 0;
    int64_t tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (++tokens % 1000 == 0)
            peak = std::max(peak, heapInUse());
    }
    benchmark::DoNotOptimize(tokens);
    // The comparison keeps the unsigned subtraction from wrapping when no sample was taken or the
    // heap shrank. A rise of 102400 bytes shows as 100. Every iteration overwrites the counter, so
    // the last one is reported.
    state.counters["reader_heap_KB"] = double(peak > before ? peak - before : 0) / 1024;
}

void BM_XmlReadDevice_Ek(benchmark::State& state)
{
    CEkByteArray bytes(document().data(), int(document().size()));
    for (auto _ : state) {
        // The declaration order matters: the reader is destroyed before the buffer it points to,
        // and the buffer before the bytes.
        CEkBuffer buffer(&bytes);
        buffer.open(CEkIODevice::ReadOnly);
        CEkXmlStreamReader reader(&buffer);
        readDevice(state, reader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void BM_XmlReadDevice_Qt(benchmark::State& state)
{
    QByteArray bytes(document().data(), int(document().size()));
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        readDevice(state, reader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

// Writes a document of the same shape with about as many elements.
constexpr int kClips = 100000;

template <class Writer, class String>
void writeDocument(benchmark::State& state)
{
    const String scene("scene"), clip("clip"), id("id"), name("name"), title("title");
    // The angle brackets, ampersand and quotes make the writer do escaping work in both the
    // attribute and the element text.
    const String text("Caption text with <markup> & \"quotes\"");
    const String comment("keyframe");
    for (auto _ : state) {
        String out;
        // The writer appends to out through a pointer, so out is declared first and outlives it.
        Writer writer(&out);
        writer.writeStartDocument();
        writer.writeStartElement(scene);
        for (int i = 0; i < kClips; ++i) {
            writer.writeStartElement(clip);
            writer.writeAttribute(id, String::number(i));
            writer.writeAttribute(name, text);
            writer.writeStartElement(title);
            writer.writeCharacters(text);
            writer.writeEndElement();
            writer.writeComment(comment);
            // Closes clip; the call before the comment closed title.
            writer.writeEndElement();
        }
        // The scene element is still open here; QXmlStreamWriter closes the elements left open
        // when the document ends.
        writer.writeEndDocument();
        benchmark::DoNotOptimize(out.size());
    }
    // Items are clips, each holding a nested title, so the element rate is about twice the item
    // rate.
    state.SetItemsProcessed(int64_t(state.iterations()) * kClips);
}

void BM_XmlWrite_Ek(benchmark::State& state)
{
    writeDocument<CEkXmlStreamWriter, CEkString>(state);
}

void BM_XmlWrite_Qt(benchmark::State& state)
{
    writeDocument<QXmlStreamWriter, QString>(state);
}

} // namespace

// The writer runs first, before the large document shapes the heap.
BENCHMARK(BM_XmlWrite_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadDevice_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadDevice_Qt)->Unit(benchmark::kMillisecond);
