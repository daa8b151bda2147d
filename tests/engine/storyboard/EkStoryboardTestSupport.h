/*
 * Helpers shared by the storyboard tests: reading a resource as text, converting engine strings to
 * std::string, and asking Python's XML parser which of a batch of texts it rejects.
 */
#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/files/EkFile.h"

#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// A file of the engine's resource trees, or an empty string.
inline CEkString EkReadResourceText(const char* path)
{
    CEkFile file{CEkString(path)};
    if (!file.open(CEkIODevice::ReadOnly))
        return CEkString();
    // An empty result can mean either an empty file or one that did not open.
    return CEkString::fromUtf8(file.readAll());
}

inline std::string EkUtf8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Which of the texts python3's xml.etree refuses, by index; the texts are
// handed over through a fresh file in the test's own folder.
inline std::vector<int> EkIllFormedXml(const std::vector<std::string>& texts, const char* folder)
{
    const std::string dir = EkTestBinaryDir() + "/" + folder;
    // The folder is wiped on each call, so every test needs a folder name of its own.
    EkReadCommandOutput("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    const std::string path = dir + "/texts.bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    for (const std::string& text : texts) {
        // The length goes first because a text may itself contain line breaks; "abc" takes 4 + 3
        // bytes.
        const uint32_t size = uint32_t(text.size());
        std::fwrite(&size, 4, 1, out);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    // Closing writes out the buffered data, which must happen before the script reads the file.
    std::fclose(out);
    const char* script = R"(
import struct, sys, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
pos = index = 0
while pos < len(data):
    size = struct.unpack('<I', data[pos:pos + 4])[0]
    try:
        ET.fromstring(data[pos + 4:pos + 4 + size])
    except ET.ParseError:
        print(index)
    pos += 4 + size
    index += 1
print('done')
)";
    std::vector<int> bad;
    int status = 0;
    const std::string output =
        EkReadCommandOutput(EkPythonCommand(script, "'" + path + "'"), &status);
    EXPECT_EQ(status, 0);
    // Printed after the loop, so its presence shows that every text was examined and an empty list
    // means none was rejected.
    EXPECT_NE(output.find("done"), std::string::npos);
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        if (line != "done")
            bad.push_back(std::stoi(line));
    }
    return bad;
}
