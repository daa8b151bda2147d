#include "engine/core/log/EkDebug.h"

#include "engine/core/log/EkMessageLogger.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(EkDebug, StreamedValuesAreJoinedWithNothingBetween)
{
    EkLogCapture log;
    CEkMessageLogger().debug() << 1 << 2.5 << "x";
    EXPECT_EQ(log.text(), "12.5x\n");

    log.clear();
    const CEkString text("str");
    CEkMessageLogger().warning() << CEkByteArray("\xE2\x82\xAC") << text << text.midRef(1, 1) << 'c'
                                 << -7 << 8u << -9ll << 10ull << 123456789.0 << -3l;
    EXPECT_EQ(log.text(), "\xE2\x82\xAC"
                          "strtc-78-9101.23457e+08-3\n");
}

TEST(EkDebug, TheLastCopyWritesOnce)
{
    EkLogCapture log;
    {
        CEkDebug first = CEkMessageLogger().critical();
        first << "a";
        CEkDebug second(first);
        second << "b";
        EXPECT_TRUE(log.messages().empty());
        CEkDebug third = CEkMessageLogger().critical();
        third << "replaced";
        third = second; // the stream it held was its last handle
        EXPECT_EQ(log.messages(), std::vector<std::string>{"replaced\n"});
        third << "c";
    }
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"replaced\n", "abc\n"}));
}

TEST(EkDebug, EmptyStreamFilterAndContext)
{
    EkLogCapture log;
    CEkMessageLogger().debug();
    EXPECT_EQ(log.text(), "\n");

    log.clear();
    EkSetLogFilterLevel(2);
    CEkMessageLogger().debug() << "hidden";
    CEkMessageLogger().warning() << "shown";
    EXPECT_EQ(log.text(), "shown\n");

    log.clear();
    CEkMessageLogger("file.cpp", 12, "function").critical() << "with context";
    EXPECT_EQ(log.text(), "file.cpp(12), function: with context\n");
}
