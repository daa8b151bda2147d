#include "tests/app/shell/project/KSProjectTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <QFile>

#include <cstdlib>

namespace {

const QString kGoldenFile = QString(EkBuildPath("KS_PROJECT_TEST_DATA")) + "/fixture_project.xml";

using KSProjectWriterTest = KSProjectFixture;

// The whole fixture, byte for byte; KS_UPDATE_GOLDEN=1 rewrites the file
// after a deliberate change of the format.
TEST_F(KSProjectWriterTest, FixtureTimelineMatchesTheGoldenFile)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray written = portable(manager->writeProjectXml(timeline, 7 * kSecond, {}, {}));
    if (std::getenv("KS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writeFile(kGoldenFile, written));
    }
    EXPECT_EQ(written.toStdString(), readFile(kGoldenFile).toStdString());
    EXPECT_FALSE(written.contains('\r'));
    EXPECT_FALSE(written.contains('\x01'));

    const QString path = QString::fromStdString(folder + "/project.xml");
    ASSERT_TRUE(writeFile(path, written));
    EXPECT_EQ(std::system(("xmllint --noout '" + path.toStdString() + "'").c_str()), 0);
}

// Read into a fresh timeline and written again, the document comes back the
// same, byte for byte.
TEST_F(KSProjectWriterTest, ReadingAndWritingAgainGivesTheSameBytes)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray first = manager->writeProjectXml(timeline, 7 * kSecond, {}, {});
    QString error;
    const QSharedPointer<CKSTimeline> copy = readFresh(first, &error);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(manager->rulerDuration, 7 * kSecond);
    EXPECT_EQ(manager->writeProjectXml(copy.data(), 7 * kSecond, {}, {}).toStdString(),
              first.toStdString());
    manager->removeTimeline(copy.data());
}

} // namespace
