#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

using Lines = std::vector<std::string>;

class EkStreamingContextCompileTest : public EkStreamingContextFixture {
protected:
    // The lines logged while compiling the whole (empty) timeline, which the
    // engine refuses after the context chose the size.
    Lines compile(CEkProjTimeline* timeline, uint32_t grade, const EkVariantMap& configuration = {},
                  uint32_t flags = 0)
    {
        EkLogCapture log;
        EkSetLogFilterLevel(3);
        EXPECT_FALSE(context->compileTimeline(timeline, 0, 1000000, CEkString("out.mp4"), grade, 1,
                                              1.0f, configuration, flags));
        return log.messages();
    }
    static Lines sizeLines(const char* size)
    {
        return {std::string("Compile video with size=") + size + "\n",
                "start time out of bound!\n"};
    }
};

EkVariantMap encoder(const char* name)
{
    return {{CEkString("video-encoder-name"), CEkVariant(CEkString(name))}};
}

} // namespace

// The context computes each grade's size for its timeline before handing
// the request on; 0x100 aligns to 2.
TEST_F(EkStreamingContextCompileTest, SizeOfEachGrade)
{
    CEkProjTimeline* landscape = makeTimeline(1920, 1080);
    CEkProjTimeline* portrait = makeTimeline(1080, 1920);
    struct Case {
        CEkProjTimeline* timeline;
        uint32_t grade, flags;
        const char* size;
    };
    const Case cases[] = {
        {landscape, 3, 0, "1920x1080"},     {landscape, 2, 0, "1280x720"},
        {landscape, 1, 0, "864x480"},       {landscape, 1, 0x100, "854x480"},
        {landscape, 0, 0, "640x360"},       {landscape, 4, 0, "3840x2160"},
        {landscape, 4, 0x800, "3840x2160"}, {portrait, 3, 0, "608x1080"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compile(c.timeline, c.grade, {}, c.flags), sizeLines(c.size))
            << "grade " << c.grade << " flags " << c.flags;
}

// Grade 256 uses the custom height, which every compile raises to at least
// 144, or to 32 for the GIF encoder; the raised value stays, even when the
// engine refuses the request.
TEST_F(EkStreamingContextCompileTest, CustomHeightIsRaised)
{
    CEkProjTimeline* timeline = makeTimeline();
    EXPECT_EQ(context->customCompileVideoHeight(), 0u);
    EXPECT_EQ(compile(timeline, 256, encoder("GIF")), sizeLines("64x32"));
    EXPECT_EQ(context->customCompileVideoHeight(), 32u);
    EXPECT_EQ(compile(timeline, 256, encoder("libx264")), sizeLines("256x144"));
    EXPECT_EQ(context->customCompileVideoHeight(), 144u);
    EXPECT_EQ(compile(timeline, 256, encoder("gif")), sizeLines("256x144"))
        << "a raised height stays";
    context->setCustomCompileVideoHeight(720);
    EXPECT_EQ(compile(timeline, 256), sizeLines("1280x720"));

    uint32_t width = 0, height = 0;
    context->computeCompileVideoSize(256, timeline->getVideoResolution(), true, &width, &height);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);
}

// A null timeline is refused silently, a timeline the context does not hold
// with its message; the engine's own refusals come back as false.
TEST_F(EkStreamingContextCompileTest, Refusals)
{
    CEkProjTimeline* empty = makeTimeline();
    EkLogCapture log;
    EkSetLogFilterLevel(3);
    EXPECT_FALSE(context->compileTimeline(nullptr, 0, 1, CEkString("x.mp4"), 3, 1, 1.0f, {}, 0));
    EXPECT_TRUE(log.messages().empty());
    auto* unknown = reinterpret_cast<CEkProjTimeline*>(&log);
    EXPECT_FALSE(context->compileTimeline(unknown, 0, 1, CEkString("x.mp4"), 3, 1, 1.0f, {}, 0));
    EXPECT_EQ(log.messages(), Lines{"Invalid timeline object!\n"});
    log.clear();
    EXPECT_FALSE(context->compileTimeline(empty, 0, 1, CEkString(), 3, 1, 1.0f, {}, 0));
    EXPECT_EQ(log.messages(),
              (Lines{"Compile video with size=1920x1080\n", "Empty AV file path!\n"}));
    EXPECT_GT(context->engineTimelineId(empty), 0);
}
