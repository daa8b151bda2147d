// Parsing and writing compared with python3's json module (run as a child
// process on documents written into the build tree) and with QJsonDocument.
//
// Intended differences from python: numbers are written with seventeen
// significant digits ("%.17g") where python writes the shortest form, so only
// documents without fractions are compared byte for byte; an empty container
// is written indented over two lines where python writes "[]"; keys sort by
// UTF-16 code unit where python sorts by code point (they differ only for keys
// with characters above U+FFFF); the indented text ends with a line feed.
// QJsonDocument writes the same layout but the shortest form of fractions.
#include "engine/io/json/EkJsonDocument.h"

#include "tests/engine/io/json/EkJsonTestSupport.h"
#include "tests/support/EkJsonTestDocuments.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string folder()
{
    return EkTestFolder();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readReferenceFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a python3 program (saved under its own name, since tests run in
// parallel) and returns what it printed.
std::string runPython(const std::string& name, const std::string& program)
{
    const std::string script = folder() + "/" + name + ".py";
    writeFile(script, program);
    int status = 0;
    std::string output = EkReadCommandOutput(EkTestPython() + " " + script + " 2>&1", &status);
    if (status != 0)
        output += "\nexit status " + std::to_string(status);
    return output;
}

std::string pythonHeader(int count)
{
    return "import json, sys\n"
           "d = '" +
           folder() +
           "'\n"
           "def read(name):\n"
           "    with open(d + '/' + name, 'rb') as f:\n"
           "        return f.read().decode('utf-8')\n"
           "def write(name, text):\n"
           "    with open(d + '/' + name, 'wb') as f:\n"
           "        f.write(text.encode('utf-8'))\n"
           "count = " +
           std::to_string(count) + "\n";
}

// Every feature of the generator, fractions included: python reads our
// compact and indented text back to the value it reads from the original.
TEST(EkJsonReferenceTest, PythonReadsWhatWeWriteAsTheSameValue)
{
    const int count = 150;
    for (int i = 0; i < count; ++i) {
        const std::string input = EkJsonGenerator(uint32_t(1000 + i)).document();
        EkParsedBlock block(input);
        ASSERT_NE(block.d, nullptr) << input;
        writeFile(folder() + "/value_in_" + std::to_string(i) + ".json", input);
        writeFile(folder() + "/value_compact_" + std::to_string(i) + ".json", block.write(true));
        writeFile(folder() + "/value_indented_" + std::to_string(i) + ".json", block.write(false));
    }
    const std::string output = runPython(
        "same_value", pythonHeader(count) +
                          "for i in range(count):\n"
                          "    original = json.loads(read('value_in_%d.json' % i))\n"
                          "    for kind in ('compact', 'indented'):\n"
                          "        ours = json.loads(read('value_%s_%d.json' % (kind, i)))\n"
                          "        if ours != original:\n"
                          "            print('document %d differs when written %s' % (i, kind))\n"
                          "print('checked')\n");
    EXPECT_EQ(output, "checked\n");
}

// Without fractions the texts agree byte for byte, and we read python's own
// ASCII-escaped text to the same result.
TEST(EkJsonReferenceTest, PythonAndWeWriteTheSameBytes)
{
    const int count = 150;
    EkJsonGeneratorOptions options;
    options.doubles = false;
    options.astralKeys = false;
    options.emptyContainers = false;
    for (int i = 0; i < count; ++i)
        writeFile(folder() + "/bytes_in_" + std::to_string(i) + ".json",
                  EkJsonGenerator(uint32_t(5000 + i), options).document());
    const std::string output =
        runPython("same_bytes",
                  pythonHeader(count) +
                      "for i in range(count):\n"
                      "    value = json.loads(read('bytes_in_%d.json' % i))\n"
                      "    write('bytes_compact_%d.json' % i, json.dumps(value, sort_keys=True,\n"
                      "          ensure_ascii=False, separators=(',', ':')))\n"
                      "    write('bytes_indented_%d.json' % i, json.dumps(value, sort_keys=True,\n"
                      "          ensure_ascii=False, indent=4) + '\\n')\n"
                      "    write('bytes_ascii_%d.json' % i, json.dumps(value, indent=2))\n"
                      "print('written')\n");
    ASSERT_EQ(output, "written\n");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        const std::string compact = readReferenceFile(folder() + "/bytes_compact_" + n + ".json");
        const std::string indented = readReferenceFile(folder() + "/bytes_indented_" + n + ".json");
        EkParsedBlock ours(readReferenceFile(folder() + "/bytes_in_" + n + ".json"));
        ASSERT_NE(ours.d, nullptr);
        EXPECT_EQ(ours.write(true), compact);
        EXPECT_EQ(ours.write(false), indented);
        EkParsedBlock fromPython(readReferenceFile(folder() + "/bytes_ascii_" + n + ".json"));
        ASSERT_NE(fromPython.d, nullptr);
        EXPECT_EQ(fromPython.write(true), compact);
    }
}

TEST(EkJsonReferenceTest, QtReadsTheSameDocuments)
{
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EkJsonGeneratorOptions options;
        options.doubles = i % 2 == 0;
        const std::string input = EkJsonGenerator(uint32_t(9000 + i), options).document();
        const QByteArray text(input.data(), int(input.size()));
        QJsonParseError qtError;
        const QJsonDocument qt = QJsonDocument::fromJson(text, &qtError);
        ASSERT_EQ(qtError.error, QJsonParseError::NoError);
        EkParsedBlock ours(input);
        ASSERT_NE(ours.d, nullptr);

        // Our text read by Qt is the document Qt read from the original.
        const std::string compact = ours.write(true);
        const std::string indented = ours.write(false);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray(compact.data(), int(compact.size()))), qt);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray(indented.data(), int(indented.size()))), qt);
        // Without fractions Qt writes the very same bytes.
        if (!options.doubles) {
            EXPECT_EQ(compact, qt.toJson(QJsonDocument::Compact).toStdString());
            EXPECT_EQ(indented, qt.toJson(QJsonDocument::Indented).toStdString());
        }
    }
}

TEST(EkJsonReferenceTest, NanAndInfinityAreRejectedLikeQt)
{
    const char* texts[] = {"[NaN]",       "[nan]", "[Infinity]", "[-Infinity]",
                           "{\"a\":NaN}", "[inf]", "[1e400]",    "[-1e400]"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QJsonParseError qtError;
        EXPECT_TRUE(QJsonDocument::fromJson(QByteArray(text), &qtError).isNull());
        EXPECT_NE(qtError.error, QJsonParseError::NoError);
        CEkJsonParseError error;
        EXPECT_TRUE(CEkJsonDocument::fromJson(CEkByteArray(text), &error).isNull());
        EXPECT_NE(error.error, EkJsonErrorNone);
    }
}

} // namespace
