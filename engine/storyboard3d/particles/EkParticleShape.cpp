/*
 * Turns the direction and shape elements of a particle description into random velocities,
 * accelerations and start positions. The type found while reading an element decides what its
 * other fields mean when it is sampled. Sampling takes its numbers from the generator passed in,
 * so the order and number of draws are part of the result: changing either shifts the later values
 * of the same seed. A mask shape adds a lazy step, in which the first sample loads the image and
 * reduces it to a list of covered cells that later samples pick from.
 */
#include "engine/storyboard3d/particles/EkParticleShape.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/storyboard/EkStoryboardExpression.h"
#include "engine/storyboard3d/particles/EkParticleMath.h"
#include "engine/storyboard3d/particles/EkParticleXml.h"

#include <cmath>

// Advances state in place, which is why nextInteger can return the new state right after calling
// this.
float SEkParticleRandom::next()
{
    return EkExprNextRandom(state);
}

namespace {

// A type keyword: known texts set it, other non-empty texts are logged with
// the message and leave it.
void readType(const CEkStoryboardAttributes& attributes, int32_t& type,
              CEkStoryboardAttributes::Keywords keywords, const char* message)
{
    if (!attributes.has("type"))
        return;
    // -1 can stand for an unknown keyword because the type enumerators start at 0.
    const int32_t found = attributes.keyword("type", keywords, -1);
    if (found >= 0)
        type = found;
    else
        CEkMessageLogger().critical() << message << attributes.text("type");
}

constexpr float kTwoPi = 6.2831853f;

} // namespace

void SEkParticleDirection::read(CEkXmlStreamReader& reader)
{
    // Taken while the reader still stands on the element, since the skip below moves it to the
    // element's end.
    const CEkStoryboardAttributes attributes(reader.attributes());
    reader.skipCurrentElement();
    readType(attributes, type, {{"angle", Angle}, {"point", Point}}, "Invalid direction type ");
    if (type == Angle) {
        // Degrees in the file, radians in memory, for the angle and its variation alike: angle 90
        // with angleVariation 10 samples between 80 and 100 degrees.
        value0 = attributes.real("angle") * EkParticleDegreesToRadians;
        value0Variation =
            EkNonNegativeReal(attributes, "angleVariation") * EkParticleDegreesToRadians;
        value1 = EkNonNegativeReal(attributes, "magnitude");
        value1Variation = EkNonNegativeReal(attributes, "magnitudeVariation");
    }
    else {
        value0 = attributes.real("x");
        value0Variation = EkNonNegativeReal(attributes, "xVariation");
        value1 = attributes.real("y");
        value1Variation = EkNonNegativeReal(attributes, "yVariation");
    }
}

std::pair<float, float> SEkParticleDirection::sample(SEkParticleRandom& random) const
{
    // Both draws are made for either type and even when a variation is 0, so a direction always
    // moves the generator by two steps. An angle of 90 degrees with magnitude 100 gives about (0,
    // 100).
    const float first = random.spread(value0, value0Variation);
    const float second = random.spread(value1, value1Variation);
    if (type == Point)
        return {first, second};
    return {std::cos(first) * second, std::sin(first) * second};
}

void SEkParticleShape::read(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    reader.skipCurrentElement();
    readType(attributes, type,
             {{"rectangle", Rectangle}, {"line", Line}, {"ellipse", Ellipse}, {"mask", Mask}},
             "Invalid shape type ");
    switch (type) {
    case Rectangle:
    case Ellipse:
        // A missing "fill" means filled, hence the separate test for its presence.
        flag = !attributes.has("fill") || attributes.boolean("fill");
        break;
    case Line:
        flag = attributes.boolean("mirrored");
        break;
    default:
        maskFile = attributes.text("mask");
        // The check ignores case, so "star.PNG" passes. Other names are logged and dropped here.
        if (!maskFile.endsWith(CEkLatin1String(".png"), CaseInsensitive)) {
            CEkMessageLogger().debug() << "Invalid shape mask file " << maskFile;
            maskFile.clear();
        }
        break;
    }
}

std::pair<float, float> SEkParticleShape::samplePosition(SEkParticleRandom& random,
                                                         const SEkParticleRect& rect,
                                                         const CEkString& baseDirectory) const
{
    const float width = rect.right - rect.left;
    const float height = rect.top - rect.bottom;
    switch (type) {
    case Rectangle:
        if (flag) {
            const float x = rect.left + random.next() * width;
            return {x, rect.bottom + random.next() * height};
        }
        // Outline: the first draw picks a side (bottom, right, top, left) and the second a place
        // along it. Sides are picked about equally often whatever their length, so on a 300 by 100
        // rectangle the short sides are about three times as dense.
        switch (random.nextInteger() % 4) {
        case 0:
            return {rect.left + random.next() * width, rect.bottom};
        case 1:
            return {rect.right, rect.bottom + random.next() * height};
        case 2:
            return {rect.left + random.next() * width, rect.top};
        default:
            return {rect.left, rect.bottom + random.next() * height};
        }
    case Line: {
        // One draw drives both coordinates, which keeps the point on a diagonal. With left 0,
        // right 100, bottom 0, top 50 and u = 0.25 the result is (25, 12.5), or (25, 37.5) when
        // mirrored.
        const float u = random.next();
        const float y = flag ? rect.top + u * (rect.bottom - rect.top) : rect.bottom + u * height;
        return {rect.left + u * width, y};
    }
    case Ellipse: {
        const float theta = kTwoPi * random.next();
        // The radius is uniform, not corrected for area: about half of the filled points fall
        // within half the radius, a quarter of the area, so density rises toward the centre. The
        // outline skips this draw.
        const float radius = flag ? random.next() : 1.0f;
        const float cx = (rect.left + rect.right) / 2.0f;
        const float cy = (rect.bottom + rect.top) / 2.0f;
        return {cx + std::cos(theta) * radius * width / 2.0f,
                cy + std::sin(theta) * radius * height / 2.0f};
    }
    default:
        if (!maskLoaded)
            loadMask(rect, baseDirectory);
        // An unusable or fully transparent mask puts its particles at the lower left corner,
        // without using a draw.
        if (maskPoints.empty())
            return {rect.left, rect.bottom};
        const auto& point = maskPoints[random.nextInteger() % maskPoints.size()];
        return {rect.left + float(point.first), rect.bottom + float(point.second)};
    }
}

void SEkParticleShape::loadMask(const SEkParticleRect& rect, const CEkString& baseDirectory) const
{
    // Set before the image is read, so that a failed load is logged once and not repeated for each
    // particle.
    maskLoaded = true;
    const CEkString path = baseDirectory + maskFile;
    const QImage image = EkReadImageFile(path, false, 0, 0, Qt::IgnoreAspectRatio);
    if (image.isNull()) {
        CEkMessageLogger().critical() << "Failed to load mask image " << path;
        return;
    }
    maskPoints = maskGrid(image, rect);
}

std::vector<std::pair<int32_t, int32_t>> SEkParticleShape::maskGrid(const QImage& source,
                                                                    const SEkParticleRect& rect)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    QImage image = source;
    bool bytePixels = false;
    switch (image.format()) {
    // One byte per pixel here, so the alpha or grey value itself decides coverage.
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
        bytePixels = true;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (image.isNull())
            return points;
        break;
    }
    // Edges are truncated one by one and subtracted in 64 bits, as two saturated edges can differ
    // by more than 32 bits hold. Left 10.7 and right 20.2 give 20 - 10 = 10 columns, although the
    // width is 9.5.
    const int64_t columns = int64_t(EkParticleTruncate(rect.right)) - EkParticleTruncate(rect.left);
    const int64_t rows = int64_t(EkParticleTruncate(rect.top)) - EkParticleTruncate(rect.bottom);
    if (columns <= 0 || rows <= 0)
        return points;
    // 16.16 steps in 64 bits: an image wider than 32767 pixels overflows 32.
    const int64_t width = image.width();
    const int64_t height = image.height();
    // Rounding the step down keeps the last column inside the image. For 200 pixels over 100
    // columns the step is 131072, and column 3 reads pixel 393216 >> 16 = 6.
    const int64_t stepX = width * 65536 / columns;
    const int64_t stepY = height * 65536 / rows;
    for (int64_t row = 0; row < rows; ++row) {
        // Image lines run downward while rows run upward, so row 0 reads the last line.
        const int64_t y = height - 1 - ((row * stepY) >> 16);
        const uchar* line = image.constScanLine(int(y));
        for (int64_t column = 0; column < columns; ++column) {
            const int64_t x = (column * stepX) >> 16;
            // On little-endian machines the top byte is alpha in the 32-bit formats accepted
            // above. The two formats without alpha hold 255 there, so such an image covers every
            // cell.
            const bool covered =
                bytePixels ? line[x] != 0 : (reinterpret_cast<const uint32_t*>(line)[x] >> 24) != 0;
            if (covered)
                points.emplace_back(int32_t(column), int32_t(row));
        }
    }
    return points;
}
