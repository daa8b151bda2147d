#include "engine/core/text/EkUuid.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkTestProcess.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

std::string text(const CEkString& s)
{
    const CEkByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

void expectSameId(const CEkUuid& id, const QUuid& q, const std::string& label)
{
    EXPECT_EQ(id.data1, q.data1) << label;
    EXPECT_EQ(id.data2, q.data2) << label;
    EXPECT_EQ(id.data3, q.data3) << label;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(id.data4[i], q.data4[i]) << label;
}

} // namespace

TEST(EkUuid, ParseAndPrintAgreeWithQUuid)
{
    std::mt19937 random(31);
    for (int i = 0; i < 500; ++i) {
        const auto byte = [&] { return uchar(random()); };
        const QUuid q{uint(random()), ushort(random()), ushort(random()), byte(), byte(), byte(),
                      byte(),         byte(),           byte(),           byte(), byte()};
        const QString qText = q.toString();
        const CEkUuid id(CEkString::fromQString(qText));
        expectSameId(id, q, qText.toStdString());
        EXPECT_EQ(text(id.toString()), qText.toStdString());
        EXPECT_EQ(id.hash(uint32_t(i)), qHash(q, uint(i)));
        expectSameId(CEkUuid(CEkString::fromQString(qText.toUpper().mid(1))), q, "bare upper");
    }
}

TEST(EkUuid, ParseAndPrintAgreeWithPython)
{
    int status = 0;
    std::istringstream lines(
        EkReadCommandOutput(EkPythonCommand("import uuid\n"
                                            "for _ in range(200):\n"
                                            "    u = uuid.uuid4()\n"
                                            "    print(str(u).upper(), u.hex)"),
                            &status));
    ASSERT_EQ(status, 0);
    int count = 0;
    for (std::string entry; std::getline(lines, entry);) {
        const std::string upper = entry.substr(0, 36);
        const std::string hex = entry.substr(37, 32);
        const CEkUuid id{CEkString(upper.c_str())};
        std::string expected = "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" +
                               hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
                               hex.substr(20, 12) + "}";
        EXPECT_EQ(text(id.toString()), expected);
        EXPECT_EQ(id.data1, std::stoul(hex.substr(0, 8), nullptr, 16));
        EXPECT_EQ(id.data4[7], std::stoul(hex.substr(30, 2), nullptr, 16));
        ++count;
    }
    EXPECT_EQ(count, 200);
}

TEST(EkUuid, AcceptedAndRefusedTexts)
{
    const std::string bare = "12345678-9abc-DEF0-1234-56789abcdef0";
    const std::string printed = "{12345678-9abc-def0-1234-56789abcdef0}";
    struct Case {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {"{" + bare + "}", true},
        {"{" + bare, true},
        {bare, true},
        {bare + "}trailing", true},
        {bare + "x", true},
        {bare.substr(0, 35), false},
        {"{" + bare.substr(0, 35), false},
        {"12345678_9abc-DEF0-1234-56789abcdef0", false},
        {"12345678-9abc-DEF0-1234-56789abcdefg", false},
        {"(" + bare + ")", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const CEkUuid id{CEkString(c.text.c_str())};
        EXPECT_EQ(!id.isNull(), c.parses) << c.text;
        EXPECT_EQ(text(id.toString()),
                  c.parses ? printed : "{00000000-0000-0000-0000-000000000000}")
            << c.text;
    }
    EXPECT_TRUE(CEkUuid(CEkUuid().toString()).isNull());
    EXPECT_EQ(CEkUuid(CEkString(bare.c_str())), CEkUuid(CEkString(printed.c_str())));
}
