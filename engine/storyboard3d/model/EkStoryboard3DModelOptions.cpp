/*
 * Turns the option texts of a model layer into lookup maps. Both map parsers take their entries
 * from one splitter, trim the name, drop entries whose name is empty and keep the first of
 * duplicates. The wrap mode parser passes whatever follows "repeat" or "mirror" to the loop range
 * parser, whose fields are split at ';' because ':' and ',' already divide the entries.
 */
#include "engine/storyboard3d/model/EkStoryboard3DModelOptions.h"

#include "engine/core/text/EkStringList.h"

#include <algorithm>
#include <vector>

namespace {

// The two fields of every ':'-separated entry that has exactly two
// ','-separated fields.
std::vector<CEkStringList> entryPairs(const CEkString& text)
{
    std::vector<CEkStringList> pairs;
    for (const CEkString& entry : text.split(CEkChar(':'), SkipEmptyParts)) {
        // Empty fields vanish before the count, so "a,,0.5" passes as two fields while "a,b,0.5"
        // is dropped.
        CEkStringList fields = entry.split(CEkChar(','), SkipEmptyParts);
        if (fields.size() == 2)
            pairs.push_back(std::move(fields));
    }
    return pairs;
}

} // namespace

std::map<CEkString, float> EkParseModelReflectivities(const CEkString& text)
{
    std::map<CEkString, float> reflectivities;
    for (const CEkStringList& fields : entryPairs(text)) {
        const CEkString path = fields[0].trimmed();
        bool ok = false;
        const float value = fields[1].toFloat(&ok);
        if (!path.isEmpty() && ok)
            reflectivities.emplace(path, value);
    }
    return reflectivities;
}

void EkParseAnimationLoopRange(const CEkString& text, SEkStoryboard3DAnimationWrapMode* wrap)
{
    if (text.isEmpty())
        return;
    // Cuts off the first and last characters without looking at them: "[0;500;2]" becomes
    // "0;500;2".
    const CEkStringList fields = text.mid(1, text.size() - 2).split(CEkChar(';'), SkipEmptyParts);
    if (fields.size() != 3)
        return;
    wrap->loopStart = std::max(0.0, fields[0].toDouble());
    const double loopEnd = fields[1].toDouble();
    // An end before the start becomes a range of one millisecond: "[800;500;2]" plays 800 to 801
    // twice. An end equal to the start is kept.
    wrap->loopEnd = loopEnd < wrap->loopStart ? wrap->loopStart + 1.0 : loopEnd;
    wrap->loopCount = std::max(0, fields[2].toInt());
}

std::map<CEkString, SEkStoryboard3DAnimationWrapMode>
EkParseAnimationWrapModes(const CEkString& text)
{
    static const CEkString repeat = CEkString::fromLatin1("repeat");
    static const CEkString mirror = CEkString::fromLatin1("mirror");
    std::map<CEkString, SEkStoryboard3DAnimationWrapMode> wrapModes;
    for (const CEkStringList& fields : entryPairs(text)) {
        const CEkString name = fields[0].trimmed();
        if (name.isEmpty())
            continue;
        const CEkString& mode = fields[1];
        // A mode that matches none of the names below keeps this record's default, an endless
        // repeat without a range.
        SEkStoryboard3DAnimationWrapMode wrap;
        if (mode.startsWith(repeat) || mode.startsWith(mirror)) {
            wrap.wrapMode = mode.startsWith(repeat) ? SEkStoryboard3DAnimationWrapMode::Repeat
                                                    : SEkStoryboard3DAnimationWrapMode::Mirror;
            // The length of "repeat" serves both modes because "mirror" has six characters as
            // well.
            EkParseAnimationLoopRange(mode.mid(repeat.size()), &wrap);
        }
        else if (mode == CEkString::fromLatin1("constant")) {
            wrap.wrapMode = SEkStoryboard3DAnimationWrapMode::Constant;
        }
        else if (mode == CEkString::fromLatin1("linear")) {
            wrap.wrapMode = SEkStoryboard3DAnimationWrapMode::Linear;
        }
        wrapModes.emplace(name, wrap);
    }
    return wrapModes;
}
