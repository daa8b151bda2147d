#include "engine/io/files/EkAbstractFileEngine.h"

#include "engine/io/files/EkAbstractFileEngine_p.h"
#include "tests/engine/io/EkIoTestSupport.h"

#include <cstring>

namespace {

// An engine that only reads, from a string, so that every other operation
// shows the interface's defaults.
class CStringEngine : public CEkAbstractFileEngine {
public:
    explicit CStringEngine(std::string content)
        : CEkAbstractFileEngine(*new CEkAbstractFileEnginePrivate), m_content(std::move(content))
    {
    }

    int64_t read(char* data, int64_t maxlen) override
    {
        const int64_t n = std::min<int64_t>(maxlen, int64_t(m_content.size() - m_pos));
        std::memcpy(data, m_content.data() + m_pos, size_t(n));
        m_pos += size_t(n);
        return n;
    }

private:
    std::string m_content;
    size_t m_pos = 0;
};

} // namespace

TEST(EkAbstractFileEngine, DefaultsFailAndReportAnUnspecifiedError)
{
    CStringEngine engine("");
    EXPECT_FALSE(engine.open(1));
    EXPECT_FALSE(engine.close());
    EXPECT_FALSE(engine.flush());
    EXPECT_FALSE(engine.syncToDisk());
    EXPECT_EQ(engine.size(), 0);
    EXPECT_EQ(engine.pos(), 0);
    EXPECT_FALSE(engine.seek(0));
    EXPECT_FALSE(engine.isSequential());
    EXPECT_FALSE(engine.remove());
    EXPECT_FALSE(engine.rename(EkStr("x")));
    EXPECT_FALSE(engine.renameOverwrite(EkStr("x")));
    EXPECT_FALSE(engine.setSize(1));
    EXPECT_FALSE(engine.caseSensitive());
    EXPECT_FALSE(engine.isRelativePath());
    EXPECT_EQ(engine.fileFlags(EkFlagsMask), 0u);
    EXPECT_FALSE(engine.setPermissions(EkReadOwnerPerm));
    EXPECT_TRUE(engine.id().isEmpty());
    EXPECT_TRUE(engine.fileName(EkAbsoluteName).isEmpty());
    EXPECT_EQ(engine.write("x", 1), -1);
    EXPECT_FALSE(engine.supportsExtension(EkMapExtension));
    EXPECT_FALSE(engine.atEnd());
    EXPECT_EQ(engine.error(), CEkFileDevice::UnspecifiedError);
    EXPECT_TRUE(engine.errorString().isEmpty());
}

TEST(EkAbstractFileEngine, DefaultReadLineReadsByteByByte)
{
    CStringEngine engine("first\nsecond line\nend");
    struct Case {
        int64_t max;
        int64_t result;
        const char* line;
    } cases[] = {
        {100, 6, "first\n"}, {3, 3, "sec"}, {100, 9, "ond line\n"}, {100, 3, "end"}, {100, -1, ""},
    };
    for (const Case& c : cases) {
        char data[100];
        const int64_t n = engine.readLine(data, c.max);
        EXPECT_EQ(n, c.result) << c.line;
        if (n > 0) {
            EXPECT_EQ(std::string(data, size_t(n)), c.line);
        }
    }
}
