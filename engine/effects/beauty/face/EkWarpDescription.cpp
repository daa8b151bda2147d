/*
 * Turns the XML of a warp description into control points and fits them to a face-shape kind.
 * EkReadWarpDescription pulls tokens from the reader up to a "warp" element, takes its attributes,
 * then collects its "controlPoint" elements one after another. The points leave the reading with
 * kind 0, and EkWarpDescriptionForKind stamps the kind on a copy later, so one parsed file can be
 * applied to several kinds. No state outlives a call except the position of the caller's reader.
 */
#include "engine/effects/beauty/face/EkWarpDescription.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <algorithm>

namespace {

struct SKindName {
    const char* name;
    uint32_t bit;
};

constexpr SKindName kKindNames[] = {
    {"general", 0x1},
    {"eyeSizeWarp", 0x2},
    {"eyeCornerStretch", 0x4},
    {"faceWidthWarp", 0x8},
    {"faceLengthWarp", 0x10},
    {"foreheadHeightWarp", 0x20},
    {"hairLineHeightWarp", 0x40},
    {"malarWidthWarp", 0x80},
    {"jawWidthWarp", 0x100},
    {"chinLengthWarp", 0x200},
    {"eyebrowWidthWarp", 0x400},
    {"eyeDistanceWarp", 0x800},
    {"noseLengthWarp", 0x1000},
    {"noseWidthWarp", 0x2000},
    {"mouthSizeWarp", 0x4000},
    {"mouthWidthWarp", 0x8000},
    {"mouthCornerLift", 0x10000},
    {"faceSizeWarp", 0x20000},
    {"templeWidthWarp", 0x40000},
    {"headSizeWarp", 0x80000},
};

bool isText(const CEkStringRef& ref, const char* text) { return CEkString(text) == ref; }

enum class EVector { Absent, Read, Invalid, Unbracketed };

// "(x, y, z)": the text between the first "(" and the first ")" after it, in
// exactly three comma-separated parts.
EVector readVector(const CEkStringRef& text, float out[3])
{
    if (text.isNull())
        return EVector::Absent;
    const int open = text.indexOf(CEkChar('('));
    // The search starts after the "(", so an earlier ")" is ignored. For "(0.5, 1, 0)" open is 0
    // and close is 10, and the 9 characters from index 1 are split into three parts.
    const int close = open < 0 ? -1 : text.indexOf(CEkChar(')'), open + 1);
    if (close < 0)
        return EVector::Unbracketed;
    const std::vector<CEkStringRef> parts = text.mid(open + 1, close - open - 1).split(CEkChar(','));
    if (parts.size() != 3)
        return EVector::Invalid;
    for (int i = 0; i < 3; ++i)
        out[i] = parts[i].toFloat();
    return EVector::Read;
}

int32_t readOp(const CEkStringRef& text)
{
    if (isText(text, "distortion"))
        return EkWarpOpDistortion;
    if (isText(text, "zoom"))
        return EkWarpOpZoom;
    return EkWarpOpNone;
}

// What one "controlPoint" element gives.
enum class EPoint { Kept, Dropped, EndOfReading };

// The caller passes the same point each time, which is how id and op carry over. They are written
// before the vectors are checked, so even a dropped point hands its id and op on to the next one.
EPoint readControlPoint(const CEkXmlStreamAttributes& attributes, SEkWarpControlPoint& point)
{
    // An absent id or op repeats the previous point's.
    const CEkStringRef id = attributes.value(CEkLatin1String("id"));
    if (!id.isNull())
        point.id = id.toInt(nullptr, 10);
    const CEkStringRef op = attributes.value(CEkLatin1String("op"));
    if (!op.isNull())
        point.op = readOp(op);

    CEkStringRef ellipse = attributes.value(CEkLatin1String("ellipse"));
    if (ellipse.isNull())
        ellipse = attributes.value(CEkLatin1String("eclipse"));
    struct SVector {
        CEkStringRef text;
        float* target;
        const char* invalid;
    };
    const SVector vectors[] = {
        {attributes.value(CEkLatin1String("bias")), point.bias, "Invalid control point!"},
        {attributes.value(CEkLatin1String("trans")), point.trans, "Invalid trans vector!"},
        {ellipse, point.ellipse, "Invalid ellipse param!"},
    };
    // The first bad vector decides. With bias "(1, 2)" and trans "3" the point is dropped at bias
    // and reading goes on, as trans is never looked at; with a good bias the same trans ends the
    // reading.
    for (const SVector& v : vectors) {
        // Zeroed first, since the point still holds the previous element's vectors and an absent
        // one must not inherit them.
        std::fill(v.target, v.target + 3, 0.0f);
        switch (readVector(v.text, v.target)) {
        case EVector::Absent:
        case EVector::Read:
            break;
        case EVector::Invalid:
            ekCritical() << v.invalid << " " << v.text.toString();
            return EPoint::Dropped;
        case EVector::Unbracketed:
            ekCritical() << "Warp description ends at an unbracketed vector: "
                         << v.text.toString();
            return EPoint::EndOfReading;
        }
    }
    return EPoint::Kept;
}

void readWarpAttributes(const CEkXmlStreamAttributes& attributes, SEkWarpDescriptionFile& file)
{
    const CEkStringRef type = attributes.value(CEkLatin1String("type"));
    // An unknown name still counts as a type, with typeKind 0, so the file then gives nothing to
    // any nonzero kind.
    if (!type.isNull()) {
        file.hasType = true;
        file.typeKind = EkWarpKindFromName(type.toString());
    }
    const CEkStringRef landmarks = attributes.value(CEkLatin1String("landmarksType"));
    file.description.landmarksType = landmarks.isNull() || isText(landmarks, "106")
                                         ? EkWarpLandmarks106
                                         : EkWarpLandmarksNone;
}

void readWarpContent(CEkXmlStreamReader& reader, SEkWarpDescription& description)
{
    SEkWarpControlPoint point;
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        // Input that stops before this end tag ends the loop through atEnd(), and the points read
        // so far are kept.
        if (token == CEkXmlStreamReader::EndElement && isText(reader.name(), "warp"))
            return;
        if (token != CEkXmlStreamReader::StartElement || !isText(reader.name(), "controlPoint"))
            continue;
        switch (readControlPoint(reader.attributes(), point)) {
        case EPoint::Kept:
            description.controlPointList.push_back(point);
            break;
        case EPoint::Dropped:
            break;
        case EPoint::EndOfReading:
            return;
        }
    }
}

} // namespace

uint32_t EkWarpKindFromName(const CEkString& name)
{
    for (const SKindName& entry : kKindNames) {
        if (name == CEkString(entry.name))
            return entry.bit;
    }
    return 0;
}

SEkWarpDescriptionFile EkReadWarpDescription(CEkXmlStreamReader& reader)
{
    SEkWarpDescriptionFile file;
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (!isText(reader.name(), "warp")) {
            // Skipping takes the children along, so a "warp" nested inside another element is not
            // found.
            reader.skipCurrentElement();
            continue;
        }
        readWarpAttributes(reader.attributes(), file);
        readWarpContent(reader, file.description);
        break;
    }
    return file;
}

SEkWarpDescription EkWarpDescriptionForKind(const SEkWarpDescriptionFile& file, uint32_t kind)
{
    if (file.hasType && file.typeKind != kind)
        return SEkWarpDescription();
    SEkWarpDescription description = file.description;
    for (SEkWarpControlPoint& point : description.controlPointList)
        point.kind = kind;
    return description;
}
