#include "engine/project/captions/EkCaptionRewriter.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"

TEST(EkCaptionRewriter, FileListsAndPackageDirectories)
{
    struct ListCase {
        const char *list, *prefix, *expected;
    };
    const ListCase lists[] = {
        {"a.png,,b.png", "x/", "x/a.png,x/,x/b.png"},
        {"", "x/", ""},
        {"a.png", "", "a.png"},
    };
    for (const ListCase& c : lists)
        EXPECT_EQ(EkStd(EkPrefixFileList(c.list, c.prefix)), c.expected) << c.list;

    struct DirCase {
        const char *directory, *root, *expected;
    };
    const DirCase dirs[] = {
        {"/p/root/abc", "/p/root", "abc/"},
        {"/p/root/abc/", "/p/root/", "abc/"},
        {"/p/root/a/b", "/p/root", "a/b/"},
    };
    for (const DirCase& c : dirs)
        EXPECT_EQ(EkStd(EkRelativePackageDir(c.directory, c.root)), c.expected) << c.directory;
}

TEST(EkCaptionRewriter, CommentsReportMarkersAndTheKaraokeMode)
{
    struct Case {
        const char* fragment;
        bool constraint, karaoke;
        const char* mode;
    };
    const Case cases[] = {
        {"<!-- hasKaraoke --><!-- wave --><a/>", false, true, "wave"},
        {"<!-- hasKaraoke --><!-- wave --><!-- hasConstraint --><a/>", true, true, "hasConstraint"},
        {"<a><!-- hasConstraint --></a>", true, false, "hasConstraint"},
        {"<a><!--hasKaraoke--></a>", false, false, "hasKaraoke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        SEkCaptionRewriteReport report;
        const CEkString out =
            EkRewriteCaptionDescription(c.fragment, false, nullptr, &report, true);
        EXPECT_EQ(EkStd(out), "<a/>");
        EXPECT_EQ(report.hasConstraint, c.constraint);
        EXPECT_EQ(report.hasKaraoke, c.karaoke);
        EXPECT_EQ(EkStd(report.karaokeMode), c.mode);
        EXPECT_TRUE(report.wellFormed);
    }
}

TEST(EkCaptionRewriter, RulesReplaceAndAddAttributes)
{
    const CEkString description(
        "<?xml version=\"1.0\"?><storyboard><track source=\"a.png\" keep=\"1\"/>"
        "<textTrack glyphBGImages=\"g1.png,g2.png\"/><param name=\"source\" value=\"v.mp4\"/>"
        "<param name=\"other\" value=\"o\"/></storyboard>");
    CEkStringHashMap textTrack;
    textTrack["charAnimation"] = "1";
    const CEkString out = EkRewriteContextDescription(description, "pkg/", textTrack);
    EXPECT_EQ(EkXmlTree(out), EkXmlTree("<storyboard><track keep=\"1\" source=\"pkg/a.png\"/>"
                                        "<textTrack charAnimation=\"1\" "
                                        "glyphBGImages=\"pkg/g1.png,pkg/g2.png\"/>"
                                        "<param name=\"source\" value=\"pkg/v.mp4\"/>"
                                        "<param name=\"other\" value=\"o\"/></storyboard>"));

    const CEkString renderer("<complexRender refFontHeight=\"10\"><layer images=\"a.png,b.png\" "
                             "masks=\"\"/></complexRender>");
    EXPECT_EQ(EkXmlTree(EkRewriteRendererFragment(renderer, "r/", 48)),
              EkXmlTree("<complexRender refFontHeight=\"48\"><layer images=\"r/a.png,r/b.png\" "
                        "masks=\"\"/></complexRender>"));
}

TEST(EkCaptionRewriter, ComplexRenderIsReplacedOrAddedAtTheEndOfTheTextTrack)
{
    const CEkString fragment("<complexRender adjustColor=\"1\"><layer images=\"x\"/>"
                             "</complexRender>");
    const CEkString with("<storyboard><textTrack a=\"1\"><complexRender><layer/></complexRender>"
                         "<!-- note --><complexRender/><b/></textTrack></storyboard>");
    EXPECT_EQ(EkXmlTree(EkReplaceComplexRender(with, fragment)),
              EkXmlTree("<storyboard><textTrack a=\"1\"><complexRender adjustColor=\"1\">"
                        "<layer images=\"x\"/></complexRender><b/></textTrack></storyboard>"));
    const CEkString without("<storyboard><textTrack a=\"1\"><b/></textTrack></storyboard>");
    EXPECT_EQ(EkXmlTree(EkReplaceComplexRender(without, fragment)),
              EkXmlTree("<storyboard><textTrack a=\"1\"><b/><complexRender adjustColor=\"1\">"
                        "<layer images=\"x\"/></complexRender></textTrack></storyboard>"));
}

TEST(EkCaptionRewriter, ATextThatIsNotWellFormedIsReported)
{
    SEkCaptionRewriteReport report;
    EkRewriteCaptionDescription("<storyboard><textTrack></storyboard>", true, nullptr, &report);
    EXPECT_FALSE(report.wellFormed);
}
