/*
 * Stretches or shrinks a caption description to a new total duration. The present end of the text
 * track is compared with the wanted one, and the difference is handed to a copier that rewrites
 * the document element by element. Tracks and groups take part only when their timeAmendmentMode
 * asks for it, while text tracks are always fitted to the new end. Other elements are copied with
 * their attributes unchanged.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlFragment.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkDescriptionCopier.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Times of hostile descriptions may sit anywhere in the 32-bit range: sums
// are computed wide and clamped back into it.
int32_t clampToInt32(int64_t value)
{
    // A clipStart of 2147483000 moved by 1000 would pass the 32-bit maximum and is stored as
    // 2147483647.
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Carries the two numbers of one retiming through the copy; startElement is called for the
// elements and decides which time attribute to replace.
class Retimer : public CEkDescriptionCopier {
public:
    Retimer(int64_t delta, int32_t textTrackDuration)
        : m_delta(delta), m_textTrackDuration(textTrackDuration)
    {
    }

protected:
    void startElement(const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                      CEkXmlStreamWriter& writer) override
    {
        const CEkStringRef mode = attributes.value(CEkLatin1String("timeAmendmentMode"));
        if (CEkLatin1String("track") == name) {
            // A changeDuration track keeps its start and grows or shrinks by delta, while a
            // translation track keeps its length and moves by delta. Other modes fall through to
            // the plain copy at the end.
            if (CEkLatin1String("changeDuration") == mode)
                return shift(attributes, "clipDuration", writer);
            if (CEkLatin1String("translation") == mode)
                return shift(attributes, "clipStart", writer);
        }
        else if (CEkLatin1String("textTrack") == name) {
            // The mode is not consulted for the text track. Its duration is replaced outright, not
            // shifted, and its clipStart is copied as it stands.
            writeAttributesExcept(attributes, {"clipDuration"}, writer);
            return writeTime(writer, "clipDuration", m_textTrackDuration);
        }
        else if (CEkLatin1String("trackGroup") == name &&
                 CEkLatin1String("changeDuration") == mode) {
            // A missing or non-positive duration counts as 1 before delta is added, and the sum is
            // held at 1 or more, so a strong shortening cannot leave a group empty or negative.
            const int64_t duration =
                std::max<int64_t>(1, attributes.value(CEkLatin1String("duration")).toInt());
            writeAttributesExcept(attributes, {"duration"}, writer);
            return writeTime(writer, "duration", std::max<int64_t>(1, duration + m_delta));
        }
        writeAttributesExcept(attributes, {}, writer);
    }

private:
    // The named time moved by delta and written last; an absent time counts
    // as 0 and the result is not clamped to be positive.
    void shift(const CEkXmlStreamAttributes& attributes, const char* name,
               CEkXmlStreamWriter& writer)
    {
        // Widened to 64 bits so that adding delta cannot overflow before writeTime clamps the sum.
        const int64_t time = attributes.value(CEkLatin1String(name)).toInt();
        writeAttributesExcept(attributes, {name}, writer);
        writeTime(writer, name, time + m_delta);
    }

    static void writeTime(CEkXmlStreamWriter& writer, const char* name, int64_t time)
    {
        writer.writeAttribute(CEkString(name), CEkString::number(clampToInt32(time)));
    }

    int64_t m_delta;
    int32_t m_textTrackDuration;
};

} // namespace

CEkString EkCaptionDescSetDuration(const CEkString& description, int32_t duration)
{
    if (duration <= 0) {
        ekCritical("Invalid duration!");
        return description;
    }
    // Only the text track's own times define the current length; the times of other tracks do not
    // enter into it.
    const CEkStringHashMap times =
        EkParseXmlAttributes(EkExtractXmlTag(description, CEkString("textTrack")),
                             CEkStringHashSet{CEkString("clipStart"), CEkString("clipDuration")});
    const auto startIt = times.find(CEkString("clipStart"));
    // A missing or negative start counts as 0, which also keeps duration minus start within 32
    // bits below.
    const int64_t start = startIt == times.end() ? 0 : std::max(0, startIt->second.toInt());
    // The text keeps its start, so the new end must lie after it for at least one unit of text to
    // remain.
    if (start >= duration) {
        ekCritical("Duration is too small!");
        return description;
    }
    const auto durationIt = times.find(CEkString("clipDuration"));
    const int64_t current = durationIt == times.end() ? 1 : std::max(1, durationIt->second.toInt());
    if (start + current == duration)
        return description;
    // With start 500, current length 1500 and a new duration of 3000, delta is 1000 and the text
    // track gets 2500. A changeDuration track of 2000 then becomes 3000, and a translation track
    // starting at 1800 moves to 2800.
    Retimer retimer(duration - current - start, int32_t(duration - start));
    return retimer.copy(description, true);
}
