/*
 * Converts between timeline and file time for a clip whose speed follows a curve, and installs,
 * splits and writes out that curve. The curve gives speed over a span of its own units, and the
 * area under it stands for the file time played, so area divided by span is the mean speed. A new
 * curve passes through tableOf into a segment table, which installSpeedCurve stores with its
 * start, end and mean speeds. Edits map at the mean speed, the engine's picture follows the curve,
 * and the sound follows ramps built from buildTuningKeyframes.
 */
#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkSpeedCurve.h"

#include <algorithm>
#include <cmath>

namespace {

// A linear map from one span of time onto another, measured from the spans'
// starts or from their ends.
struct TimeScaling {
    int64_t fromStart, fromEnd, toStart, toEnd;
    double factor;

    // With a file span of 1000 to 5000, a timeline span of 0 to 2000 and a factor of 0.5, time
    // 3000 maps to 1000 from either end. The two directions differ once the spans no longer match
    // the factor, and then the end measured from is the one that maps exactly. The addition
    // saturates instead of overflowing.
    int64_t map(int64_t time, bool backwards) const
    {
        if (backwards)
            return EkSaturatedAdd(toEnd, -EkRoundTime(factor * (double(fromEnd) - double(time))));
        return EkSaturatedAdd(toStart, EkRoundTime(factor * (double(time) - double(fromStart))));
    }
};

double spanOf(const SEkSpeedCurveData& data)
{
    return data.lastX - data.firstX;
}

// A straight rise from speed 1 to 3 over a span of 10 has area 20, so the mean is 2.
double meanSpeedOf(SEkSpeedCurveData* data)
{
    return EkSpeedCurveTotalArea(data) / spanOf(*data);
}

double speedOf(const EkBezierCurve* curve, const EkBezierCurvePoint* keyframe)
{
    double record[10];
    EkGetBezierCurvePointData(curve, keyframe, record);
    return record[1];
}

// Returns null if no segments can be built. Callers check for this before they change the clip, so
// a rejected curve leaves the old one in force.
std::unique_ptr<SEkSpeedCurveData> tableOf(EkBezierCurve* curve)
{
    auto data = std::make_unique<SEkSpeedCurveData>();
    data->curve = curve;
    if (!EkSpeedCurveBuildSegments(curve, data.get()))
        return nullptr;
    return data;
}

// A split half keeps its span in the whole curve, which its text does not
// read back at: the draft reopened would hold the same curve at another span
// and save other texts. The half takes the span its text reads back at; it
// plays the same, the clip mapping its times through shares of the span.
std::unique_ptr<SEkSpeedCurveData> asReadBack(std::unique_ptr<SEkSpeedCurveData> half)
{
    return half ? tableOf(EkSpeedCurveAsReadBack(*half)) : nullptr;
}

} // namespace

bool CEkProjClip::hasCurveData() const
{
    if (m_speedCurve && m_speedCurve->valid)
        return true;
    ekCritical("CurvesInfo is empty !");
    return false;
}

// Ignores the shape of the curve and uses only its mean. It reads m_speedCurve unchecked, so
// callers must first ask hasCurveData. The factor is timeline time per file time in one direction
// and its inverse in the other.
int64_t CEkProjClip::mapAtMeanSpeed(int64_t time, bool fromEnd, bool fileToTimeline) const
{
    const double span = spanOf(*m_speedCurve);
    const double area = EkSpeedCurveTotalArea(m_speedCurve.get());
    const TimeScaling scaling =
        fileToTimeline ? TimeScaling{m_trimIn, m_trimOut, m_inPoint, m_outPoint, span / area}
                       : TimeScaling{m_inPoint, m_outPoint, m_trimIn, m_trimOut, area / span};
    return scaling.map(time, fromEnd);
}

// Replaces the curve from its text, or removes it and returns to speed 1 if the text is empty.
// Removing a curve from a clip that has none returns false. The track is asked before anything
// changes, so a refusal leaves the clip as it was.
bool CEkProjClip::changeCurvesVariableSpeed(const CEkString& text, bool keepPitch)
{
    if (!isAttached())
        return false;
    if (text.isEmpty()) {
        if (!m_variableSpeed)
            return false;
        if (m_track && !m_track->canRetimeClip(this, 1.0)) {
            EkLogTimeOutOfRange("CEkProjClip::changeCurvesVariableSpeed");
            return false;
        }
        notifyTimelineChanged(getOwningTimeline());
        m_speedCurve.reset();
        m_variableSpeed = false;
        // m_speedCurveText keeps its old value here; getClipVariableSpeedCurvesString tests
        // m_variableSpeed first and so does not return it.
        m_speed = m_startSpeed = m_endSpeed = 1.0;
        m_keepPitch = keepPitch;
        if (m_track)
            m_track->updateClipAfterSpeedChange(this);
        updateAudioTuning();
        return true;
    }
    std::unique_ptr<SEkSpeedCurveData> data = tableOf(EkSpeedCurveFromString(text));
    if (!data)
        return false;
    if (m_track && !m_track->canRetimeClip(this, meanSpeedOf(data.get()))) {
        EkLogTimeOutOfRange("CEkProjClip::changeCurvesVariableSpeed");
        return false;
    }
    // Writing a curve read from its own text may put a tenth decimal one
    // off: such a text is kept, so that a project read back writes what it
    // was read from, and an undo step restored is still the current step.
    const CEkString kept = EkSpeedCurveTextIsWritingOf(text, *data) ? text : CEkString();
    notifyTimelineChanged(getOwningTimeline());
    installSpeedCurve(std::move(data), kept);
    m_keepPitch = keepPitch;
    if (m_track)
        m_track->updateClipAfterSpeedChange(this);
    // Comes after the track has updated the clip, because the tuning keyframes are spread over the
    // length between the in and out points.
    updateAudioTuning();
    return true;
}

// Unlike changeCurvesVariableSpeed, this neither asks the track nor updates the clip's place on
// it, so the caller must see to it that the clip's length fits the curve.
bool CEkProjClip::setSpeedCurve(EkBezierCurve* curve)
{
    std::unique_ptr<SEkSpeedCurveData> data = tableOf(curve);
    if (!data)
        return false;
    installSpeedCurve(std::move(data));
    updateAudioTuning();
    return true;
}

void CEkProjClip::installSpeedCurve(std::unique_ptr<SEkSpeedCurveData> data, const CEkString& text)
{
    m_speedCurveText = text;
    const EkBezierCurve* curve = data->curve;
    m_startSpeed = speedOf(curve, EkGetBezierCurveFirstPoint(curve));
    m_endSpeed = speedOf(curve, EkGetBezierCurveLastPoint(curve));
    // The speeds are read before the table is moved into the member, since data is null
    // afterwards.
    m_speed = meanSpeedOf(data.get());
    m_speedCurve = std::move(data);
    m_variableSpeed = true;
}

CEkString CEkProjClip::getClipVariableSpeedCurvesString() const
{
    if (!m_variableSpeed || !m_speedCurve)
        return CEkString();
    if (!m_speedCurveText.isEmpty())
        return m_speedCurveText;
    return EkSpeedCurveToString(*m_speedCurve);
}

double CEkProjClip::getMeanSpeed() const
{
    if (!hasCurveData())
        return -1.0;
    return meanSpeedOf(m_speedCurve.get());
}

// At a mean speed of 2, a file duration of 8 s takes 4 s on the timeline. Without curve data the
// constant speed is used.
int64_t CEkProjClip::getTimelineDurationForFileDurationCurve(int64_t fileDuration) const
{
    if (!hasCurveData())
        return getTimelineDurationForFileDuration(fileDuration);
    return EkRoundTime(spanOf(*m_speedCurve) * double(fileDuration) /
                       EkSpeedCurveTotalArea(m_speedCurve.get()));
}

int64_t CEkProjClip::getTimelinePosByClipPosCurve(bool fromEnd, int64_t filePosition) const
{
    return hasCurveData() ? mapAtMeanSpeed(filePosition, fromEnd, true)
                          : getTimelinePosByClipPos(filePosition);
}

int64_t CEkProjClip::getClipPosByTimelinePosCurve(bool fromEnd, int64_t timelinePosition) const
{
    return hasCurveData() ? mapAtMeanSpeed(timelinePosition, fromEnd, false)
                          : getClipPosByTimelinePos(timelinePosition);
}

// Follows the curve exactly. Take a clip of 5 s playing 10 s of file, with speed rising straight
// from 1 to 3 over a span of 10. The scale is then 0.000002 units per microsecond; 2.5 s in, x is
// 5 and the area 7.5, which divided by the scale gives 3.75 s of file.
int64_t CEkProjClip::getClipPosByTimelinePosForEngine(int64_t timelinePosition) const
{
    if (!hasCurveData())
        return 0;
    // Curve units per timeline microsecond.
    const double scale = spanOf(*m_speedCurve) / double(m_outPoint - m_inPoint);
    const double trimmed = double(m_trimOut - m_trimIn);
    const double t = double(timelinePosition);
    double played;
    // Outside the clip the end or start speed is carried on, so the result may lie beyond the trim
    // points. Callers who need it inside use getClipPosByTimelinePosCurvesVariableSpeed.
    if (timelinePosition > m_outPoint) {
        played = (t - double(m_outPoint)) * m_endSpeed + trimmed;
    }
    else if (timelinePosition < m_inPoint) {
        played = (t - double(m_inPoint)) * m_startSpeed;
    }
    else {
        const double x = std::clamp(m_speedCurve->firstX + (t - double(m_inPoint)) * scale,
                                    m_speedCurve->firstX, m_speedCurve->lastX);
        // The limits keep small errors in the area from moving a position inside the clip past its
        // trim points.
        played =
            std::max(0.0, std::min(EkSpeedCurveAreaAt(m_speedCurve.get(), x) / scale, trimmed));
    }
    return EkSaturatedAdd(m_trimIn, EkRoundTime(played));
}

int64_t CEkProjClip::getClipPosByTimelinePosCurvesVariableSpeed(int64_t timelinePosition) const
{
    if (timelinePosition <= m_inPoint)
        return m_trimIn;
    if (timelinePosition >= m_outPoint)
        return m_trimOut;
    return getClipPosByTimelinePosForEngine(timelinePosition);
}

int64_t CEkProjClip::getTimelinePosByClipPosCurvesVariableSpeed(int64_t filePosition) const
{
    if (!hasCurveData())
        return 0;
    if (filePosition >= m_trimOut)
        return m_outPoint;
    if (filePosition <= m_trimIn)
        return m_inPoint;
    // File microseconds per unit of area.
    const double perArea = double(m_trimOut - m_trimIn) / EkSpeedCurveTotalArea(m_speedCurve.get());
    const double offset = EkSpeedCurvePositionForArea(
        m_speedCurve.get(), (double(filePosition) - double(m_trimIn)) / perArea);
    return EkSaturatedAdd(m_inPoint, EkRoundTime(offset * perArea));
}

// Gives the keyframes for the tuning effect, timed from the clip's in point, or an empty list if
// the clip has no usable curve or length. Keys are stretched so that the last lands on the clip's
// end.
EkFxKeyframeList CEkProjClip::buildTuningKeyframes() const
{
    EkFxKeyframeList keyframes;
    const int64_t length = m_outPoint - m_inPoint;
    std::map<double, double> points;
    if (!m_variableSpeed || !hasCurveData() || length <= 0 ||
        !EkSpeedCurveTuningPoints(m_speedCurve.get(), spanOf(*m_speedCurve) / double(length),
                                  &points) ||
        points.size() < 2)
        return keyframes;
    const double lastKey = points.rbegin()->first;
    for (const auto& [key, speed] : points) {
        const int64_t time =
            std::clamp<int64_t>(EkRoundTime(double(length) / lastKey * key), 0, length);
        // Speed is stored as a percentage away from normal: 1.5 becomes 50 and 0.5 becomes -50.
        // getClipPosByTimelinePosForTuning turns it back.
        const float delta = (float(speed) - 1.0f) * 100.0f;
        keyframes.emplace(time, SEkFxParamVal::fromFloat(delta));
    }
    return keyframes;
}

int64_t CEkProjClip::getClipPosByTimelinePosForTuning(int64_t timelinePosition) const
{
    // The tuning effect plays each segment as a straight ramp of the same
    // area as the curve's, so the sound meets the picture at the keyframes
    // only. A start inside a segment must take the ramp's position, or the
    // sound would lag or lead for the rest of the clip.
    const EkFxKeyframeList keyframes = buildTuningKeyframes();
    if (keyframes.size() < 2)
        return getClipPosByTimelinePosForEngine(timelinePosition);
    const auto speedOf = [](const SEkFxParamVal& delta) {
        return 1.0 + delta.floatValue() / 100.0;
    };
    const double t = double(timelinePosition - m_inPoint);
    auto from = keyframes.begin();
    // Before the first keyframe t is negative and runs back at the start speed; from there on this
    // term is 0.
    double played = std::min(t, 0.0) * speedOf(from->second);
    for (auto to = std::next(from); to != keyframes.end() && double(from->first) < t; from = to++) {
        const double a = double(from->first);
        const double b = double(to->first);
        const double end = std::min(t, b);
        const double startSpeed = speedOf(from->second);
        const double endSpeed =
            startSpeed + (speedOf(to->second) - startSpeed) * (end - a) / (b - a);
        // Area of a trapezoid. On a ramp from speed 1 to 3 over 4 s, 2 s in the speed is 2, and 2
        // * (1 + 2) / 2 gives 3 s played.
        played += (end - a) * (startSpeed + endSpeed) / 2.0;
    }
    if (t > double(from->first))
        played += (t - double(from->first)) * speedOf(from->second);
    return EkSaturatedAdd(m_trimIn, EkRoundTime(played));
}

// Cuts the curve at the point matching a timeline position: 2 s into a clip of 5 s with a span of
// 10 is 4 units in. On false the outputs must not be used, as one half may be set without the
// other.
bool CEkProjClip::splitSpeedCurve(int64_t timelinePosition,
                                  std::unique_ptr<SEkSpeedCurveData>* left,
                                  std::unique_ptr<SEkSpeedCurveData>* right) const
{
    if (!m_speedCurve || !m_speedCurve->valid)
        return false;
    const double span = m_speedCurve->lastX - m_speedCurve->firstX;
    const double x = m_speedCurve->firstX +
                     span * double(timelinePosition - m_inPoint) / double(m_outPoint - m_inPoint);
    // At a keyframe one half would start or end with a segment of no length.
    if (EkFindBezierCurvePoint(m_speedCurve->curve, x))
        return false;
    EkBezierCurve* leftCurve = nullptr;
    EkBezierCurve* rightCurve = nullptr;
    if (!EkSplitBezierCurve(m_speedCurve->curve, x, &leftCurve, &rightCurve))
        return false;
    *left = asReadBack(tableOf(leftCurve));
    *right = asReadBack(tableOf(rightCurve));
    return *left && *right;
}

bool CEkProjClip::changeOutPointKeepingTrimIn(int64_t timelinePosition)
{
    // Only a position inside the clip keeps the clip and its neighbours apart.
    if (!isAttached() || timelinePosition <= m_inPoint || timelinePosition > m_outPoint)
        return false;
    // At the present out point the trim-out is kept as it is, so no rounding can shift it.
    // Elsewhere it is read off the curve, and the checks below run before the clip is changed.
    const int64_t trimOut = timelinePosition < m_outPoint
                                ? getClipPosByTimelinePosForEngine(timelinePosition)
                                : m_trimOut;
    if (trimOut <= m_trimIn || trimOut > m_trimOut)
        return false;
    notifyTimelineChanged(getOwningTimeline());
    m_trimOut = trimOut;
    m_outPoint = timelinePosition;
    return true;
}

int64_t CEkProjClip::timelineDurationForEdit(int64_t fileDuration) const
{
    return m_variableSpeed ? getTimelineDurationForFileDurationCurve(fileDuration)
                           : getTimelineDurationForFileDuration(fileDuration);
}

// fromEnd matters only with a curve, where it picks the end to measure from; at constant speed it
// is ignored.
int64_t CEkProjClip::timelinePosForEdit(int64_t filePosition, bool fromEnd) const
{
    return m_variableSpeed ? getTimelinePosByClipPosCurve(fromEnd, filePosition)
                           : getTimelinePosByClipPos(filePosition);
}

int64_t CEkProjClip::clipPosForEdit(int64_t timelinePosition, bool fromEnd) const
{
    return m_variableSpeed ? getClipPosByTimelinePosCurve(fromEnd, timelinePosition)
                           : getClipPosByTimelinePos(timelinePosition);
}
