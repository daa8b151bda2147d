// "shape" on llvmpipe against QPainter drawing the same figure with the same
// transform, the path and gradient descriptions, the path cache and the
// inputs that draw nothing.
#include "engine/face/effects/EkShape.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/face/effects/EkShapeContext.h"
#include "engine/face/effects/EkShapeDescriptions.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathFill.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int32_t kShapeWidth = 160;
constexpr int32_t kShapeHeight = 120;
// Used for the frame given to the effect and for QPainter's background, so both blend over the
// same colour.
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};

// Settings of one figure: what the effect is given and what QPainter draws.
struct SFigureCase {
    const char* name;
    // set and outline have to describe the same figure. The outline is in canvas units before the
    // transform; rotation, scale and translation are taken from the settings by painterTransform.
    std::function<void(IEkEffectSettings*)> set;
    std::function<void(QPainterPath*)> outline;
    // Colour fill (r, g, b, a) unless `gradient` is set.
    QColor color;
    bool gradient = false;
};

// Changes the listed values and leaves the others as they are, so calls on the same settings add
// up.
void setFloats(IEkEffectSettings* values, std::initializer_list<std::pair<int32_t, double>> list)
{
    for (const auto& [id, value] : list)
        values->SetFloatVal(id, value);
}

// The settings' transform from canvas units (y up, origin at the frame's
// centre) to QPainter's pixels.
QTransform painterTransform(IEkEffectSettings* values)
{
    // The transform comes from the effect's own function, so the comparison with QPainter tests
    // the drawing and not the matrix. The matrix has its own check in
    // BaseMatrixCountsOnlyWithSixValues.
    const CEkTransform t = EkApplyShapeTransform(values);
    // Flips y and moves the origin to the middle: canvas (0, 0) becomes pixel (80, 60), and (10,
    // 20) becomes (90, 40).
    const QTransform view(1, 0, 0, -1, kShapeWidth / 2.0, kShapeHeight / 2.0);
    // Qt multiplies row vectors from the left, so the figure's transform is applied first and the
    // view second. The nine values go in row by row, with the translation in the third row.
    return QTransform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.dx(), t.dy(),
                      t.m33()) *
           view;
}

// QPainter's picture of the case over `background`, top row first, premultiplied floats.
EkRgbaImage painterPicture(const SFigureCase& c, IEkEffectSettings* values,
                           const QColor& background, const QBrush& brush)
{
    QImage image(kShapeWidth, kShapeHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the fill, so it moves the brush along with the path; a gradient can therefore be
    // given in canvas units.
    painter.setTransform(painterTransform(values));
    QPainterPath path;
    c.outline(&path);
    painter.fillPath(path, brush);
    // The painter has to finish before the image's bytes are read.
    painter.end();
    EkRgbaImage pixels;
    for (int y = 0; y < kShapeHeight; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < kShapeWidth * 4; ++x)
            pixels.push_back(row[x] / 255.0f);
    }
    return pixels;
}

EkRgbaImage painterReference(const SFigureCase& c, IEkEffectSettings* values)
{
    const QColor grey = QColor::fromRgbF(kGrey[0], kGrey[1], kGrey[2], kGrey[3]);
    if (!c.gradient)
        return painterPicture(c, values, grey, c.color);
    // Has to stay in step with the gradient text in kFigures: from (0, 0) to (100, 0), red at 0
    // and blue at 1.
    QLinearGradient gradient(0, 0, 100, 0);
    gradient.setColorAt(0, QColor::fromRgbF(1, 0, 0, 1));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 1, 1));
    return painterPicture(c, values, grey, gradient);
}

// Every channel within 2/255 wherever the figure's coverage is uniform over
// 5 x 5 pixels: away from the edges, where antialiasing may differ.
void expectNearAwayFromEdges(const EkRgbaImage& actual, const EkRgbaImage& reference,
                             const EkRgbaImage& coverage, const std::string& what)
{
    ASSERT_EQ(actual.size(), reference.size());
    int compared = 0;
    // Starting two pixels inside the frame keeps the 5 x 5 window within the picture.
    for (int y = 2; y < kShapeHeight - 2; ++y)
        for (int x = 2; x < kShapeWidth - 2; ++x) {
            const size_t i = (size_t(y) * kShapeWidth + size_t(x)) * 4;
            bool uniform = true;
            // Coverage is the same figure in white on transparent, so its first channel tells how
            // much of a pixel is covered. The values are compared exactly: a single partly covered
            // pixel in the window excludes the one in the middle.
            for (int dy = -2; dy <= 2 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx)
                    uniform = coverage[(size_t(y + dy) * kShapeWidth + size_t(x + dx)) * 4] ==
                              coverage[i];
            if (!uniform)
                continue;
            ++compared;
            for (int ch = 0; ch < 4; ++ch)
                // Within two steps of a byte, half-float results rounded to bytes first.
                ASSERT_LE(std::abs(std::lround(actual[i + ch] * 255.0f) -
                                   std::lround(reference[i + ch] * 255.0f)),
                          2)
                    << what << " at " << x << "," << y << " channel " << ch;
        }
    // Guards against passing with nothing compared: more than half the frame, 9600 pixels, has to
    // be away from the edges.
    EXPECT_GT(compared, kShapeWidth * kShapeHeight / 2) << what;
}

class EkShapeTest : public EkFaceEffectTestRig {
protected:
    IEkVideoFrame* greyInput(int32_t format)
    {
        return gpuFrame(
            format, EkCentredRect(kShapeWidth, kShapeHeight),
            EkUniformPicture(kShapeWidth, kShapeHeight, kGrey[0], kGrey[1], kGrey[2], kGrey[3]),
            true);
    }
    CEkShapeContext* shapeContext(IEkVideoEffect* shape)
    {
        // The cast gives null if the effect's context is of another class.
        return dynamic_cast<CEkShapeContext*>(context(shape));
    }
};

// The order counts: the gradient test takes its settings from kFigures[3].
const SFigureCase kFigures[] = {
    {"rounded rectangle",
     [](IEkEffectSettings* v) {
         // The box runs from -10 - 45 = -55 in x and from 5 - 30 = -25 in y, which are the corner
         // values of the outline below. Rotation, anchor and translation are left out there,
         // because the painter's transform brings them in.
         setFloats(v, {{CEkShapeDesc::ParamCenterX, -10},
                       {CEkShapeDesc::ParamCenterY, 5},
                       {CEkShapeDesc::ParamWidth, 90},
                       {CEkShapeDesc::ParamHeight, 60},
                       {CEkShapeDesc::ParamBorderRadius, 15},
                       {CEkShapeDesc::ParamRotZ, 20},
                       {CEkShapeDesc::ParamAnchorX, 10},
                       {CEkShapeDesc::ParamTransX, 4}});
         v->SetColorVal(CEkShapeDesc::ParamColor, {1.0f, 0.5f, 0.25f, 0.8f});
     },
     [](QPainterPath* p) { p->addRoundedRect(-55, -25, 90, 60, 15, 15); },
     QColor::fromRgbF(1.0, 0.5, 0.25, 0.8)},
    {"ellipse",
     [](IEkEffectSettings* v) {
         // Type 1 is the ellipse. Width 100 and height 50 give the half axes 50 and 25 of the
         // outline; the scale reaches QPainter through the transform.
         v->SetMenuVal(CEkShapeDesc::ParamType, 1);
         setFloats(v, {{CEkShapeDesc::ParamWidth, 100},
                       {CEkShapeDesc::ParamHeight, 50},
                       {CEkShapeDesc::ParamScaleX, 1.2},
                       {CEkShapeDesc::ParamScaleY, 0.8},
                       {CEkShapeDesc::ParamTransY, -6}});
         v->SetColorVal(CEkShapeDesc::ParamColor, {0.0f, 0.25f, 1.0f, 1.0f});
     },
     [](QPainterPath* p) { p->addEllipse(QPointF(0, 0), 50, 25); },
     QColor::fromRgbF(0.0, 0.25, 1.0, 1.0)},
    {"path with a base matrix",
     [](IEkEffectSettings* v) {
         v->SetMenuVal(CEkShapeDesc::ParamType, 2);
         // The last curve ends at (-40, -30), where the path began, so the figure closes without a
         // command for it. The outline below repeats the same points one by one.
         v->SetStringVal(CEkShapeDesc::ParamPathDesc,
                         "M(-40,-30);L(50,-20);Q(60,40,0,45);C(-20,40,-50,20,-40,-30)");
         // Two rows of three values. The third and the sixth are the perspective terms m13 and
         // m23, both zero here, so the matrix shears and scales only.
         const float base[6] = {1.0f, 0.2f, 0.0f, -0.1f, 0.9f, 0.0f};
         v->SetFloatArray(CEkShapeDesc::ParamBaseMatrix, base, 6);
         v->SetColorVal(CEkShapeDesc::ParamColor, {0.2f, 1.0f, 0.2f, 1.0f});
     },
     [](QPainterPath* p) {
         p->moveTo(-40, -30);
         p->lineTo(50, -20);
         p->quadTo(60, 40, 0, 45);
         p->cubicTo(-20, 40, -50, 20, -40, -30);
     },
     QColor::fromRgbF(0.2, 1.0, 0.2, 1.0)},
    {"linear gradient",
     [](IEkEffectSettings* v) {
         // A centre of 50 and a width of 100 put the box at x 0 to 100, the span of the gradient.
         // The translation then moves it to -60 to 40, which is pixel columns 20 to 120.
         setFloats(v, {{CEkShapeDesc::ParamCenterX, 50},
                       {CEkShapeDesc::ParamWidth, 100},
                       {CEkShapeDesc::ParamHeight, 80},
                       {CEkShapeDesc::ParamTransX, -60}});
         v->SetMenuVal(CEkShapeDesc::ParamFillMode, 1);
         // Start point, end point and then the stops, each a colour and its position joined by
         // bars.
         v->SetStringVal(CEkShapeDesc::ParamGradientDesc, "(0,0);(100,0);(1,0,0,1|0|0,0,1,1|1)");
     },
     [](QPainterPath* p) { p->addRect(0, -40, 100, 80); }, QColor(), true},
};

TEST_F(EkShapeTest, FiguresMatchQPainterAwayFromTheirEdges)
{
    for (int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (const SFigureCase& c : kFigures) {
            IEkVideoEffect* shape = effect("shape");
            IEkEffectSettings* values = settings(shape);
            // The settings have to be filled before the references are drawn, since painterPicture
            // reads the transform from them.
            c.set(values);
            const EkRgbaImage out =
                picture(renderOver(shape, greyInput(format), values, context(shape)));
            // Opaque white, even for a figure whose own colour is translucent, so that covered
            // pixels read exactly one.
            const EkRgbaImage coverage =
                painterPicture(c, values, Qt::transparent, QColor(Qt::white));
            expectNearAwayFromEdges(out, painterReference(c, values), coverage,
                                    std::string(c.name) + " format " + std::to_string(format));
        }
}

TEST_F(EkShapeTest, GradientRunsFromRedAtItsStartToBlueAtItsEnd)
{
    IEkVideoEffect* shape = effect("shape");
    IEkEffectSettings* values = settings(shape);
    kFigures[3].set(values);
    // Replaces the -60 of the shared figure, so that the box starts at the middle of the frame.
    values->SetFloatVal(CEkShapeDesc::ParamTransX, 0.0);
    // Canvas x 0 to 100 are pixel columns 80 to 180 of a frame 240 wide.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(240, 20),
                                    EkUniformPicture(240, 20, 0, 0, 0, 0), true);
    const EkRgbaImage out = picture(renderOver(shape, input, values, context(shape)));
    // Reads row 10 of 20; the box is 80 high and covers all rows. The frame's middle is column
    // 120, so canvas x = 0 lies there, column 170 is half way and column 220 the end.
    const auto at = [&](int x) { return &out[(size_t(10) * 240 + size_t(x)) * 4]; };
    EXPECT_GT(at(121)[0], 0.95f);
    EXPECT_LT(at(121)[2], 0.05f);
    EXPECT_NEAR(at(170)[0], 0.5f, 0.03f);
    EXPECT_LT(at(218)[0], 0.05f);
    EXPECT_GT(at(218)[2], 0.95f);
    // Past the end of the box the transparent input remains: the gradient's last colour does not
    // run on outside the figure.
    EXPECT_EQ(at(230)[3], 0.0f);
}

// The elements and points of a description's path.
std::pair<std::vector<uint8_t>, std::vector<float>> parsed(const char* description)
{
    CEkGraphicsPath* path = new CEkGraphicsPath();
    EkParseShapePath(CEkString(description), path);
    std::vector<float> points;
    for (const CEkVector2D& point : path->points())
        points.insert(points.end(), {point.x(), point.y()});
    // Copies elements and points out before the release below may destroy the path.
    std::pair<std::vector<uint8_t>, std::vector<float>> result(path->elements(), points);
    path->release();
    return result;
}

TEST(EkShapePathDescriptionTest, ReadsCommandsInAnyCaseAndSkipsMalformedParts)
{
    // Each description has to read like the clean one beside it. A space between the letter and
    // its bracket, a wrong count of numbers, an unknown letter or a missing closing bracket drops
    // that part, and the parts after it are still read. In a point, text that is no number counts
    // as 0, so M(a,1) is (0, 1), while empty places between commas are skipped, so L(,,2,,3,) is
    // (2, 3).
    const struct {
        const char* description;
        const char* same;
    } cases[] = {
        {"m(0,0);l(50,50)", "M(0,0);L(50,50)"},
        {" M(0,0) ;; L(50,0);L (9,9);L(50,50)", "M(0,0);L(50,0);L(50,50)"},
        {"M(0,0);L(1,2,3);L(50,50);X(1,1);L(5,5", "M(0,0);L(50,50)"},
        {"M(0,0);q(1,2,3,4);c(1,2,3,4,5,6);C(1,2)", "M(0,0);Q(1,2,3,4);C(1,2,3,4,5,6)"},
        {"M(a,1);L(,,2,,3,)", "M(0,1);L(2,3)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.description), parsed(c.same)) << c.description;
    // Parts that are dropped add nothing, and neither does a lone move: M(1,2) sets a start but
    // leaves the path empty.
    for (const char* nothing : {"", ";;;", "L (1,2);Z(1,1)", "M(", "()", "(((((", "M(1,2)"}) {
        CEkGraphicsPath* path = new CEkGraphicsPath();
        EkParseShapePath(CEkString(nothing), path);
        EXPECT_TRUE(path->isEmpty()) << nothing;
        path->release();
    }
}

TEST(EkShapeGradientDescriptionTest, FillsAsFarAsTheDescriptionIsWellFormed)
{
    SEkPathFill fill;
    // The stops are read in pairs of colour and position. The 0.5 at the end has no partner and
    // adds no third stop.
    EkParseShapeGradient(CEkString("(0,0);(100,0);(1,0,0,1|0|0,0,1,1|1|0.5)"), &fill);
    EXPECT_EQ(fill.kind, EkPathFillLinearGradient);
    EXPECT_EQ(fill.gradientEndX, 100.0f);
    ASSERT_EQ(fill.stops.size(), 2u);
    EXPECT_EQ(fill.stops[1].blue, 1.0f);
    EXPECT_EQ(fill.stops[1].position, 1.0f);

    SEkPathFill twoParts;
    // With two parts instead of three the kind is already linear, but the points stay at zero
    // although both could be read.
    EkParseShapeGradient(CEkString("(5,6);(7,8)"), &twoParts);
    EXPECT_EQ(twoParts.kind, EkPathFillLinearGradient);
    EXPECT_EQ(twoParts.gradientStartX, 0.0f);
    EXPECT_EQ(twoParts.gradientEndY, 0.0f);
    EXPECT_TRUE(twoParts.stops.empty());

    SEkPathFill badEnd;
    // Reading stops at the first malformed part: the start point is kept, the end point lacks its
    // opening bracket and stays zero, and the well-formed stop after it is not taken.
    EkParseShapeGradient(CEkString("(5,6);7,8);(1,1,1,1|0)"), &badEnd);
    EXPECT_EQ(badEnd.gradientStartY, 6.0f);
    EXPECT_EQ(badEnd.gradientEndX, 0.0f);
    EXPECT_TRUE(badEnd.stops.empty());
}

TEST_F(EkShapeTest, BaseMatrixCountsOnlyWithSixValues)
{
    IEkVideoEffect* shape = effect("shape");
    // Holds one value more than a base matrix needs, so the same array serves for a count that is
    // too small, right and too large.
    const float values7[7] = {2, 0, 0.001f, 0, 2, 0.002f, 9};
    for (int count : {5, 6, 7}) {
        IEkEffectSettings* values = settings(shape);
        values->SetFloatArray(CEkShapeDesc::ParamBaseMatrix, values7, count);
        setFloats(values, {{CEkShapeDesc::ParamTransX, 3}, {CEkShapeDesc::ParamTransY, 4}});
        const CEkTransform t = EkApplyShapeTransform(values);
        // With 5 or 7 values the base matrix is ignored as a whole, not padded or cut to six.
        EXPECT_EQ(t.m11(), count == 6 ? 2.0f : 1.0f) << count;
        EXPECT_EQ(t.m13(), count == 6 ? 0.001f : 0.0f) << count;
        EXPECT_EQ(t.m23(), count == 6 ? 0.002f : 0.0f) << count;
        // Translation comes from the parameters only.
        const CEkPointF origin = t.map({0, 0});
        // The point is translated first and then goes through the base matrix: with six values x
        // is 2 * 3 = 6 and w is 1 + 0.003 + 0.008 = 1.011, which gives about 5.935. Without the
        // matrix x is just 3.
        const float w = count == 6 ? 1.0f + 0.001f * 3 + 0.002f * 4 : 1.0f;
        EXPECT_NEAR(origin.x, (count == 6 ? 2.0f * 3 : 3.0f) / w, 1e-4f) << count;
    }
}

TEST_F(EkShapeTest, CachedPathIsKeptWithinTheToleranceAndRebuiltBeyondIt)
{
    IEkVideoEffect* shape = effect("shape");
    CEkShapeContext* cache = shapeContext(shape);
    ASSERT_TRUE(cache);
    // The steps build on each other, since one settings object is changed throughout. A move of
    // 0.0005 keeps the path and a move of 0.01 replaces it. A new radius replaces a rectangle's
    // path but not an ellipse's, which has no corners; the fifth step rebuilds because the type
    // changes.
    const struct {
        int32_t type;
        int32_t id;
        double value;
        bool rebuilt;
    } steps[] = {
        {0, CEkShapeDesc::ParamCenterX, 100.0, true},
        {0, CEkShapeDesc::ParamCenterX, 100.0005, false},
        {0, CEkShapeDesc::ParamCenterX, 100.01, true},
        {0, CEkShapeDesc::ParamBorderRadius, 5.0, true},
        {1, CEkShapeDesc::ParamBorderRadius, 5.0, true},
        {1, CEkShapeDesc::ParamBorderRadius, 9.0, false},
    };
    IEkEffectSettings* values = settings(shape);
    // Both sizes have to be above zero, or there would be no figure to cache.
    setFloats(values, {{CEkShapeDesc::ParamWidth, 40}, {CEkShapeDesc::ParamHeight, 30}});
    CEkGraphicsPath* previous = nullptr;
    for (const auto& step : steps) {
        values->SetMenuVal(CEkShapeDesc::ParamType, uint32_t(step.type));
        values->SetFloatVal(step.id, step.value);
        cache->updatePath(values);
        // Held, so that a new path cannot take the old one's address.
        CEkGraphicsPath* now = cache->path();
        ASSERT_TRUE(now);
        EXPECT_EQ(now != previous, step.rebuilt)
            << step.type << " " << step.id << " " << step.value;
        // The new reference is taken before the old one is dropped, so the count does not dip when
        // both are the same path. The test holds one reference at a time.
        now->addRef();
        if (previous)
            previous->release();
        previous = now;
    }
    // Gives back the reference kept from the last step.
    previous->release();
}

TEST_F(EkShapeTest, CornerRadiusIsHalfTheSmallerSideAtMostAndSharpBelowItsTolerance)
{
    IEkVideoEffect* shape = effect("shape");
    // Compares shapes by the number of their path points, which is enough to tell curved corners
    // from sharp ones.
    const auto pointsOf = [&](int32_t type, double radius) {
        CEkShapeContext* cache = shapeContext(shape);
        IEkEffectSettings* values = settings(shape);
        values->SetMenuVal(CEkShapeDesc::ParamType, uint32_t(type));
        setFloats(values, {{CEkShapeDesc::ParamWidth, 60},
                           {CEkShapeDesc::ParamHeight, 60},
                           {CEkShapeDesc::ParamBorderRadius, radius}});
        cache->updatePath(values);
        return cache->path()->points().size();
    };
    // A circle of four curves, as the ellipse of the same box.
    EXPECT_EQ(pointsOf(0, 45.0), pointsOf(1, 0.0));
    // Five points leave no room for corner curves, so a radius this small draws a plain rectangle.
    EXPECT_EQ(pointsOf(0, 0.00001), 5u);
}

TEST_F(EkShapeTest, DrawsNothingForEmptySizesPathsAndValuesThatAreNoNumbers)
{
    IEkVideoEffect* shape = effect("shape");
    IEkVideoFrame* input = greyInput(EK_PIXFMT_TEXTURE_RGBA8);
    // In the last row IsIdentity says no, although nothing is drawn: the text has content, and
    // that none of its parts is usable shows up when the path is built. Render has to cope with
    // it.
    const struct {
        const char* name;
        int32_t type;
        double width;
        double height;
        const char* path;
        bool identity;
    } cases[] = {
        {"zero width", 0, 0, 50, "", true},
        {"zero height", 1, 50, 0, "", true},
        {"negative width", 0, -5, 50, "", true},
        {"width NaN", 1, NAN, 50, "", true},
        {"empty path", 2, 50, 50, "", true},
        {"ignored parts only", 2, 0, 0, "L (1,2);Z", false},
    };
    // Read back from the frame rather than taken from kGrey, so that it holds the bytes' rounding
    // and the outputs can be compared exactly.
    const EkRgbaImage grey = picture(input);
    for (const auto& c : cases) {
        IEkEffectSettings* values = settings(shape);
        values->SetMenuVal(CEkShapeDesc::ParamType, uint32_t(c.type));
        setFloats(values,
                  {{CEkShapeDesc::ParamWidth, c.width}, {CEkShapeDesc::ParamHeight, c.height}});
        values->SetStringVal(CEkShapeDesc::ParamPathDesc, c.path);
        uint32_t index = 5;
        EXPECT_EQ(shape->IsIdentity(&input, 1, values, nullptr, 0, &index), c.identity) << c.name;
        IEkVideoFrame* output =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kShapeWidth, kShapeHeight));
        // Render is called for the identities too: a caller that skips the question must still get
        // the input back and EkOk.
        EXPECT_EQ(shape->Render(&input, 1, output, values, context(shape), 0), EkOk) << c.name;
        EXPECT_EQ(picture(output), grey) << c.name;
    }
}

TEST_F(EkShapeTest, OnePixelFrameRenders)
{
    IEkVideoEffect* shape = effect("shape");
    IEkEffectSettings* values = settings(shape);
    // Type and colour keep their defaults, a rectangle in opaque white. It spans -5 to 5 on the
    // canvas and covers the whole pixel, which turns from black to white.
    setFloats(values, {{CEkShapeDesc::ParamWidth, 10}, {CEkShapeDesc::ParamHeight, 10}});
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(1, 1),
                                    EkUniformPicture(1, 1, 0, 0, 0, 1), true);
    EXPECT_EQ(picture(renderOver(shape, input, values, context(shape))),
              EkUniformPicture(1, 1, 1, 1, 1, 1));
}

} // namespace
