#include "app/timeline/KSTimeLineRuler.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QImage>
#include <QSignalSpy>

#include <map>

namespace {

class KSTimeLineRulerTest : public testing::Test {
protected:
    void SetUp() override
    {
        KSTestApplication();
        ruler.resize(1000, 20);
        ruler.setLeftMargin(140);
    }
    void setScale(int frames, int spacing, int scroll = 0)
    {
        const int64_t length = 12600000;
        const double pixPerMsec = spacing / (frames * 1000.0 / 30);
        ruler.setScale(&length, &pixPerMsec, &frames, &spacing);
        ruler.setScrollOffset(&scroll);
    }
    std::map<int, QString> majorLabels() const
    {
        std::map<int, QString> labels;
        for (const SKSRulerTick& tick : ruler.ticks())
            if (tick.major)
                labels[tick.x] = tick.label;
        return labels;
    }
    std::vector<int> minorXsBetween(int from, int to) const
    {
        std::vector<int> xs;
        for (const SKSRulerTick& tick : ruler.ticks())
            if (!tick.major && tick.x > from && tick.x < to)
                xs.push_back(tick.x);
        return xs;
    }
    QImage painted()
    {
        QImage image(ruler.size(), QImage::Format_ARGB32);
        ruler.render(&image);
        return image;
    }
    // Whether anything light is drawn in the column between the rows.
    static bool columnLit(const QImage& image, int x, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            if (qGray(image.pixel(x, y)) > 20)
                return true;
        return false;
    }

    CKSTimeLineRuler ruler;
};

TEST_F(KSTimeLineRulerTest, LabelsFollowTheTickInterval)
{
    const struct {
        int frames;
        int spacing;
        int scroll;
        std::map<int, QString> expected;
    } cases[] = {
        // Under a second the labels count frames between whole seconds.
        {15, 100, 0, {{140, "00:00:00"}, {240, "15f"}, {340, "00:00:01"}, {440, "15f"}}},
        {5, 100, 0, {{140, "00:00:00"}, {240, "5f"}, {740, "00:00:01"}}},
        {30, 100, 0, {{140, "00:00:00"}, {240, "00:00:01"}, {340, "00:00:02"}}},
        {900, 100, 0, {{140, "00:00:00"}, {240, "00:00:30"}, {340, "00:01:00"}}},
        {1800, 120, 0, {{140, "00:00:00"}, {260, "00:01:00"}, {380, "00:02:00"}}},
        // From an hour on the hour field is filled.
        {1800, 120, 7200, {{140, "01:00:00"}, {260, "01:01:00"}}},
        {108000, 100, 0, {{140, "00:00:00"}, {240, "01:00:00"}, {340, "02:00:00"}}},
        {216000, 100, 0, {{140, "00:00:00"}, {240, "02:00:00"}}},
        // An interval the ruler does not know.
        {45, 100, 0, {{140, "00:00"}, {240, "00:00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        setScale(c.frames, c.spacing, c.scroll);
        const std::map<int, QString> labels = majorLabels();
        for (const auto& [x, label] : c.expected) {
            ASSERT_TRUE(labels.count(x)) << x;
            EXPECT_EQ(labels.at(x), label) << x;
        }
    }
}

TEST_F(KSTimeLineRulerTest, MinorTicksSubdivideEachInterval)
{
    setScale(15, 100);
    EXPECT_EQ(minorXsBetween(140, 240), (std::vector<int>{150, 160, 170, 180, 190, 200, 210, 220, 230}));
    setScale(2, 100);
    EXPECT_EQ(minorXsBetween(140, 240), (std::vector<int>{190}));
    setScale(5, 100);
    EXPECT_EQ(minorXsBetween(140, 240), (std::vector<int>{160, 180, 200, 220}));
    // The marks left of the first major one: the partial interval.
    EXPECT_EQ(minorXsBetween(-1, 40), (std::vector<int>{0, 20}));
    // Ordered by x.
    const std::vector<SKSRulerTick>& ticks = ruler.ticks();
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LT(ticks[i - 1].x, ticks[i].x);
}

TEST_F(KSTimeLineRulerTest, PaintsMarksAndLabelsRightOfTimeZeroOnly)
{
    setScale(15, 100);
    QImage image = painted();
    EXPECT_EQ(image.pixel(500, 19), qRgb(0, 0, 0)) << "black ground";
    for (int x : {140, 240, 340})
        EXPECT_TRUE(columnLit(image, x, 0, 9)) << x;
    EXPECT_TRUE(columnLit(image, 150, 0, 6)) << "minor mark";
    // Labels sit in the lower half, centred under their mark.
    bool labelled = false;
    for (int x = 230; x < 250; ++x)
        labelled = labelled || columnLit(image, x, 11, 20);
    EXPECT_TRUE(labelled);

    // Scrolled by 100: time zero is at 40, the marks left of it stay undrawn.
    const int scroll = 100;
    ruler.setLeftMargin(40);
    ruler.setScrollOffset(&scroll);
    bool listedLeftOfZero = false;
    for (const SKSRulerTick& tick : ruler.ticks())
        listedLeftOfZero = listedLeftOfZero || (tick.x >= 0 && tick.x < 40);
    EXPECT_TRUE(listedLeftOfZero);
    image = painted();
    // (The label of the mark at zero reaches left of it, below the marks.)
    for (int x = 0; x < 40; ++x)
        EXPECT_FALSE(columnLit(image, x, 0, 6)) << x;
    EXPECT_TRUE(columnLit(image, 40, 0, 9));
}

TEST_F(KSTimeLineRulerTest, OnlyTheLeftButtonMovesTheNeedle)
{
    QSignalSpy moved(&ruler, &CKSTimeLineRuler::changeNeedlePos);
    QSignalSpy stopped(&ruler, &CKSTimeLineRuler::needleMoveStop);
    KSDrag(&ruler, QPoint(200, 5), QPoint(300, 5), 2);
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.last().at(0).toInt(), ruler.mapToGlobal(QPoint(300, 5)).x());
    EXPECT_EQ(stopped.count(), 1);

    moved.clear();
    KSSendMouse(&ruler, QEvent::MouseButtonPress, QPoint(200, 5), Qt::RightButton);
    KSSendMouse(&ruler, QEvent::MouseMove, QPoint(250, 5), Qt::RightButton);
    KSSendMouse(&ruler, QEvent::MouseButtonRelease, QPoint(250, 5), Qt::RightButton);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(stopped.count(), 2) << "any release ends the move";
}

} // namespace
