/*
 * Turns a draw record into one JSON object as text, appending each field in a fixed order to a
 * single string stream. Nested values go through two helpers, one for quoted strings and one for
 * corner lists. All of them share that stream, so number and bool formatting set at the start
 * holds for the whole object.
 */
#include "engine/storyboard/effects/effect/EkStoryboardDrawRecord.h"

#include <iomanip>
#include <sstream>

namespace {

void writeString(std::ostringstream& out, const CEkString& text)
{
    out << '"';
    for (const char c : std::string(text.toUtf8().constData())) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (static_cast<unsigned char>(c) < 0x20)
            out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << int(c) << std::dec;
        else
            out << c;
    }
    out << '"';
}

void writeCorners(std::ostringstream& out, const SEkStoryboardCorners& corners)
{
    out << '[';
    // The comma goes before each pair except the first, so two corners give [[0,0],[10,0]] and no
    // corners give [].
    for (size_t i = 0; i < corners.size(); ++i)
        out << (i ? "," : "") << '[' << corners[i].x << ',' << corners[i].y << ']';
    out << ']';
}

} // namespace

std::string EkStoryboardDrawRecordToJson(const SEkStoryboardDrawRecord& r)
{
    std::ostringstream out;
    // Nine significant digits are enough to read a float back to the same value, and boolalpha
    // writes true and false as JSON literals rather than 1 and 0.
    out << std::setprecision(9) << std::boolalpha;
    out << "{\"program\":" << r.program << ",\"blendingMode\":" << r.blendingMode
        << ",\"blendIndex\":" << r.blendIndex << ",\"separatePass\":" << r.separatePass
        << ",\"halfFloat\":" << r.halfFloat << ",\"opacity\":" << r.opacity
        << ",\"rgbGain\":" << r.rgbGain << ",\"antiAliased\":" << r.antiAliased
        << ",\"rect\":[" << r.rect.left << ',' << r.rect.top << ',' << r.rect.right << ','
        << r.rect.bottom << "],\"transform\":[";
    for (int i = 0; i < 9; ++i)
        out << (i ? "," : "") << r.transform[i];
    out << "],\"corners\":";
    writeCorners(out, r.corners);
    out << ",\"sourceType\":" << r.sourceType << ",\"sourcePath\":";
    writeString(out, r.sourcePath);
    out << ",\"sourceSize\":[" << r.sourceWidth << ',' << r.sourceHeight
        << "],\"sourceBottomUp\":" << r.sourceBottomUp << ",\"sourceCoordinates\":";
    writeCorners(out, r.sourceCoordinates);
    out << ",\"maskPath\":";
    writeString(out, r.maskPath);
    out << ",\"maskBottomUp\":" << r.maskBottomUp << ",\"maskCoordinates\":";
    writeCorners(out, r.maskCoordinates);
    out << ",\"edges\":[" << r.lowProgressEdge << ',' << r.middleProgressEdge << ','
        << r.highProgressEdge << "],\"borderColor\":[" << r.borderColor[0] << ','
        << r.borderColor[1] << ',' << r.borderColor[2] << ',' << r.borderColor[3]
        << "],\"border\":[" << r.solidColorBorder << ',' << r.softColorBorder
        << "],\"alphaPath\":";
    writeString(out, r.alphaPath);
    out << ",\"alphaBottomUp\":" << r.alphaBottomUp << ",\"alphaCoordinates\":";
    writeCorners(out, r.alphaCoordinates);
    out << '}';
    return out.str();
}
