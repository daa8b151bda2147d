#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSSpeedCurveText.h"
#include "tests/app/support/KSTestApplication.h"

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

const char* const kMontage =
    "(0.0,0.9)(-0.03,0.9)(0.03,0.9)(0.1,0.9)(0.07,0.9)(0.23,0.9)(0.5,7.0)(0.37,7.0)(0.57,7.0)"
    "(0.7,0.4)(0.63,0.4)(0.73,0.4)(0.8,1.0)(0.77,1.0)(0.87,1.0)(1.0,1.0)(0.93,1.0)(1.07,1.0)";

// An editor 500 px wide, as the speed panel first lays it out.
class KSBezierCurveEditorTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        registerEditMetaTypes();
        editor.resize(500, 120);
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &event);
    }
    // Press at one point, move through the others with the left button held,
    // release at the last.
    void drag(std::initializer_list<QPoint> path)
    {
        const QPoint* point = path.begin();
        send(QEvent::MouseButtonPress, *point, Qt::LeftButton);
        for (++point; point != path.end(); ++point)
            send(QEvent::MouseMove, *point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, *(path.end() - 1), Qt::NoButton);
    }

    static QVector<double> speeds(const QVector<QPointF>& points)
    {
        QVector<double> result;
        for (const QPointF& p : points)
            result.append(KSSpeedCurveText::speedAtY(p.y()));
        return result;
    }

    CKSBezierCurveEditor editor;
};

} // namespace

TEST_F(KSBezierCurveEditorTest, MontageLoadsSixKeyPointsWhateverItsTimeScale)
{
    const QString hundredths = QString(kMontage)
                                   .replace("(0.0,", "(0,")
                                   .replace("(0.1,", "(10,")
                                   .replace("(0.5,", "(50,")
                                   .replace("(0.7,", "(70,")
                                   .replace("(0.8,", "(80,")
                                   .replace("(1.0,", "(100,");
    for (const QString& curve : {QString(kMontage), hundredths}) {
        editor.setCurveString(curve);
        const QVector<QPointF>& points = editor.keyPoints();
        ASSERT_EQ(points.size(), 6) << curve.toStdString();
        const double xs[] = {0, 50, 250, 350, 400, 500};
        const double expected[] = {0.9, 0.9, 7, 0.4, 1, 1};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(points[i].x(), xs[i], 1e-3) << i;
            EXPECT_NEAR(speeds(points)[i], expected[i], 1e-6) << i;
        }
    }
}

TEST_F(KSBezierCurveEditorTest, EmptyStringGivesFiveFlatPointsAndEmitsAtOnce)
{
    QSignalSpy curves(&editor, &CKSBezierCurveEditor::signalCurveSpeedChange);
    editor.setCurveString(QString());
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(curves[0][0].toString(), editor.curveString());
    const QVector<QPointF> flat = {{0, 60}, {125, 60}, {250, 60}, {375, 60}, {500, 60}};
    EXPECT_EQ(editor.keyPoints(), flat);
}

TEST_F(KSBezierCurveEditorTest, EndPointsKeepTheirXAndInteriorPointsStopShortOfNeighbours)
{
    editor.setCurveString(kMontage);
    drag({{500, 60}, {450, 80}, {300, 30}});
    EXPECT_EQ(editor.keyPoints().last(), QPointF(500, 30));
    drag({{0, 68}, {40, 90}});
    EXPECT_EQ(editor.keyPoints().first(), QPointF(0, 90));
    // On the flat curve key point 2 sits at 250 between neighbours at 125
    // and 375.
    editor.setCurveString(QString());
    drag({{250, 60}, {20, 50}});
    EXPECT_EQ(editor.keyPoints()[2], QPointF(130, 50));
    editor.setCurveString(QString());
    drag({{250, 60}, {300, 50}, {999, 50}});
    EXPECT_EQ(editor.keyPoints()[2], QPointF(370, 50));
}

TEST_F(KSBezierCurveEditorTest, DragsClampToTheDrawableRange)
{
    editor.setCurveString(QString());
    drag({{250, 60}, {250, -40}});
    EXPECT_EQ(editor.keyPoints()[2].y(), 5);
    EXPECT_DOUBLE_EQ(KSSpeedCurveText::speedAtY(5), 9.25);
    drag({{250, 5}, {250, 400}});
    EXPECT_EQ(editor.keyPoints()[2].y(), 115);
    EXPECT_NEAR(KSSpeedCurveText::speedAtY(115), 0.267, 1e-3);
}

// Only a drag that ends more than 5 px from its press changes the curve.
TEST_F(KSBezierCurveEditorTest, SmallDragsEmitNoCurve)
{
    editor.setCurveString(QString());
    QSignalSpy curves(&editor, &CKSBezierCurveEditor::signalCurveSpeedChange);
    QSignalSpy positions(&editor, &CKSBezierCurveEditor::signalCurtimeLinePos);
    drag({{125, 60}, {128, 64}});
    EXPECT_EQ(curves.count(), 0);
    drag({{125, 64}, {125, 75}});
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(curves[0][0].toString(), editor.curveString());
    EXPECT_EQ(positions.count(), 4);
    EXPECT_DOUBLE_EQ(positions.last()[0].toDouble(), 125.0 / 500);
    // Without a key point under the press the line scrubs, clamped to the width.
    drag({{300, 100}, {700, 100}});
    EXPECT_EQ(curves.count(), 1);
    EXPECT_DOUBLE_EQ(positions.last()[0].toDouble(), 1.0);
}

TEST_F(KSBezierCurveEditorTest, LineStatusFollowsTheKeyPointsWithinFivePixels)
{
    editor.setCurveString(kMontage);
    QSignalSpy status(&editor, &CKSBezierCurveEditor::keyPointIntersectStatus);
    const struct {
        int x;
        IntersectStatus expected;
    } cases[] = {
        {0, EndPointIntersect},   {5, EndPointIntersect},  {6, NoIntersect},
        {46, KeyPointIntersect},  {55, KeyPointIntersect}, {56, NoIntersect},
        {245, KeyPointIntersect}, {255, KeyPointIntersect}, {256, NoIntersect},
        {300, NoIntersect},       {495, EndPointIntersect},
        {500, EndPointIntersect}, {494, NoIntersect},
    };
    // Presses along the bottom edge, clear of every key point, move the line.
    for (const auto& c : cases) {
        drag({{c.x, 118}});
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.takeLast()[0].value<IntersectStatus>(), c.expected) << c.x;
    }
}

TEST_F(KSBezierCurveEditorTest, AddsOnTheCurveAtTheLineAndDeletesTheHighlightedPoint)
{
    editor.setCurveString(QString());
    QSignalSpy status(&editor, &CKSBezierCurveEditor::keyPointIntersectStatus);
    QSignalSpy curves(&editor, &CKSBezierCurveEditor::signalCurveSpeedChange);
    editor.setLinePosition(0.1);
    editor.addKeyPoint();
    ASSERT_EQ(editor.keyPoints().size(), 6);
    EXPECT_EQ(editor.keyPoints()[1], QPointF(50, 60));
    EXPECT_EQ(status.last()[0].value<IntersectStatus>(), KeyPointIntersect);
    EXPECT_EQ(curves.count(), 1);
    editor.deleteKeyPoint();
    EXPECT_EQ(editor.keyPoints().size(), 5);
    EXPECT_EQ(status.last()[0].value<IntersectStatus>(), NoIntersect);
    // Nothing highlighted: nothing removed, the curve still reported.
    editor.deleteKeyPoint();
    EXPECT_EQ(editor.keyPoints().size(), 5);
    EXPECT_EQ(curves.count(), 3);
}

TEST_F(KSBezierCurveEditorTest, ResetGoesBackToTheLoadedCurve)
{
    editor.setCurveString(kMontage);
    const QString loaded = editor.curveString();
    drag({{250, int(editor.keyPoints()[2].y())}, {200, 100}});
    ASSERT_NE(editor.curveString(), loaded);
    QSignalSpy curves(&editor, &CKSBezierCurveEditor::signalCurveSpeedChange);
    editor.resetCurve();
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(curves[0][0].toString(), loaded);
}

TEST_F(KSBezierCurveEditorTest, ResizingScalesTheCurveAndWritesItAgain)
{
    editor.setCurveString(kMontage);
    const QString before = editor.curveString();
    editor.show();
    QSignalSpy curves(&editor, &CKSBezierCurveEditor::signalCurveSpeedChange);
    editor.resize(400, 120);
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(editor.keyPoints()[2].x(), 200);
    EXPECT_EQ(curves[0][0].toString(), before);
}

// An editor first shown at its layout's width, whether it loads its curve
// before or after: the key points span that width, and the curve written
// back has them where the curve put them, as two decimals of that width
// give them, with nothing emitted by the showing itself.
TEST_F(KSBezierCurveEditorTest, AnEditorFirstShownAtAnotherWidthWritesItsCurveBackAsLoaded)
{
    const QVector<QPointF> loaded = KSSpeedCurveText::readKeyPoints(kMontage, 500);
    for (const bool loadFirst : {true, false}) {
        SCOPED_TRACE(loadFirst ? "loaded, then shown" : "shown, then loaded");
        CKSBezierCurveEditor fresh;
        fresh.resize(200, 120);
        fresh.setCurveString(QString());
        if (loadFirst)
            fresh.setCurveString(kMontage);
        fresh.resize(393, 120);
        QSignalSpy curves(&fresh, &CKSBezierCurveEditor::signalCurveSpeedChange);
        fresh.show();
        EXPECT_EQ(curves.count(), 0);
        if (!loadFirst)
            fresh.setCurveString(kMontage);
        EXPECT_EQ(fresh.keyPoints().last().x(), 393);
        const QVector<QPointF> written = KSSpeedCurveText::readKeyPoints(fresh.curveString(), 500);
        ASSERT_EQ(written.size(), loaded.size());
        for (int i = 0; i < loaded.size(); ++i)
            EXPECT_NEAR(written[i].x(), loaded[i].x(), 1e-3) << i;
    }
}

TEST_F(KSBezierCurveEditorTest, PaintsTheCurveOnBlack)
{
    editor.setCurveString(kMontage);
    editor.setLinePosition(0.3);
    const QImage look = KSGrabImage(&editor);
    KSSaveLook(&editor, "bezier_curve_editor");
    EXPECT_EQ(look.pixelColor(480, 100), QColor(Qt::black));
    // The white line at 150 and the white end point at the right.
    EXPECT_EQ(look.pixelColor(150, 90), QColor(Qt::white));
    EXPECT_GT(qGray(look.pixel(497, int(editor.keyPoints().last().y()))), 200);
}
