/*
 * Turns a JSON case into an engine timeline description, runs the case's operations on it and
 * prints descriptions and compiled timelines as text that tests can compare. The constructor
 * creates the tracks, applyOps adds clips and transitions while checking each result and log
 * message, and compile then builds a streaming timeline from the description. The fakes behind the
 * callbacks are owned by the test timeline, because the description is given plain pointers to
 * them. The dump functions name a clip through its fake, which ties the printed text back to the
 * ids in the JSON.
 */
#include "tests/engine/streaming/EkStreamingTestTimeline.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The fallback serves only a missing key; a present value that is not a number reads as 0. Numbers
// pass through double, so whole values are exact up to 2^53.
int64_t integer(const QJsonObject& object, const char* key, int64_t fallback = 0)
{
    return object.contains(key) ? int64_t(object.value(key).toDouble()) : fallback;
}

CEkString text(const QJsonObject& object, const char* key)
{
    return CEkString(object.value(key).toString().toUtf8().constData());
}

CEkVariant propertyValue(const QJsonValue& value)
{
    if (value.isBool())
        return CEkVariant(value.toBool());
    return CEkVariant(value.toDouble());
}

// An absent list arrives as an empty array and gives no filters. Missing points read as 0.
std::vector<SFakeFilter> filters(const QJsonArray& array)
{
    std::vector<SFakeFilter> result;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        SFakeFilter filter;
        filter.id = integer(object, "id");
        filter.inPoint = integer(object, "in");
        filter.outPoint = integer(object, "out");
        filter.files = EkJsonLines(object.value("files").toArray());
        result.push_back(filter);
    }
    return result;
}

std::string opText(const QJsonObject& op)
{
    return QJsonDocument(op).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// An element that is not a string becomes an empty line, so positions still match the array.
std::vector<std::string> EkJsonLines(const QJsonArray& array)
{
    std::vector<std::string> lines;
    for (const QJsonValue& value : array)
        lines.push_back(value.toString().toStdString());
    return lines;
}

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. A file
// that is missing or does not parse ends up with no cases and fails the second check too.
std::vector<QJsonObject> EkLoadTimelineCases(const char* fileName)
{
    QFile file(QString(EkBuildPath("EK_TEST_DATA_DIR")) + "/streaming/" + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    std::vector<QJsonObject> cases;
    for (const QJsonValue& value : document.object().value("cases").toArray())
        cases.push_back(value.toObject());
    EXPECT_FALSE(cases.empty()) << fileName;
    return cases;
}

// Builds the tracks only; clips and transitions wait for applyOps. The picture size and frame rate
// are fixed, while the audio rate and channels default to 48000 and 2.
CTestTimeline::CTestTimeline(const QJsonObject& testCase)
    : m_name(testCase.value("name").toString().toStdString()), m_case(testCase)
{
    SEkVideoResolution video;
    video.imageWidth = 1920;
    video.imageHeight = 1080;
    m_timelineCallback.filters = filters(testCase.value("timelineFilters").toArray());
    // On unless the case says "timelineCallback": false, which passes null to try a description
    // without one.
    const bool withTimelineCallback = testCase.value("timelineCallback").toBool(true);
    m_description = std::make_unique<CEkEngineTimeline>(
        video, SEkRational{30, 1}, 1, uint32_t(integer(testCase, "sampleRate", 48000)),
        uint32_t(integer(testCase, "channels", 2)),
        withTimelineCallback ? &m_timelineCallback : nullptr);
    // Keyed by the track index as text: "0" holds the filters of the first video track. Tracks not
    // named there get none.
    const QJsonObject trackFilters = testCase.value("trackFilters").toObject();
    for (int64_t i = 0; i < integer(testCase, "videoTracks"); ++i) {
        // The deque matters: adding at its end leaves earlier elements in place, so the addresses
        // already given to the description stay valid. A vector would move them when it grows.
        m_trackCallbacks.emplace_back();
        m_trackCallbacks.back().filters = filters(trackFilters.value(QString::number(i)).toArray());
        m_description->appendVideoTrack(&m_trackCallbacks.back(), true);
    }
    for (int64_t i = 0; i < integer(testCase, "audioTracks"); ++i)
        m_description->appendAudioTrack();
}

// Runs before any member is destroyed, so the compiled timeline is released while the description
// and the fakes still exist.
CTestTimeline::~CTestTimeline()
{
    releaseCompiled();
}

// Returns the first fake with the id, or null. Clips of refused operations are found as well,
// since apply stores the fake before it tries to add the clip.
CFakeClipCallback* CTestTimeline::clip(const std::string& id)
{
    for (const std::unique_ptr<CFakeClipCallback>& clip : m_clips) {
        if (clip->id == id)
            return clip.get();
    }
    return nullptr;
}

// Checks three things for each operation: its result, the exact log text and, when it is refused,
// that the description did not change. A failed check does not stop the later operations.
void CTestTimeline::applyOps()
{
    for (const QJsonValue& value : m_case.value("ops").toArray()) {
        const QJsonObject op = value.toObject();
        const bool expected = op.value("expect").toBool(true);
        const std::string before = EkDumpDescription(*m_description);
        // Created anew for each operation, after the dump, so the text compared below belongs to
        // this operation alone.
        EkLogCapture log;
        EXPECT_EQ(apply(op), expected) << m_name << ": " << opText(op);
        const std::string message = op.value("message").toString().toStdString();
        // The whole text must match. Without "message" nothing may be logged; with "message":
        // "bad" the log must be exactly that one line and its line end.
        EXPECT_EQ(log.text(), message.empty() ? "" : message + "\n")
            << m_name << ": " << opText(op);
        // A refused operation must leave no trace, such as a clip added before a later check
        // failed. Only what the dump prints is compared.
        if (!expected) {
            EXPECT_EQ(EkDumpDescription(*m_description), before) << m_name << ": " << opText(op);
        }
    }
}

// Makes the fake first, fills it, and only then calls the description, so a question asked during
// the add already sees the case's values. Returns what the description's add call returned.
bool CTestTimeline::apply(const QJsonObject& op)
{
    const std::string kind = op.value("op").toString().toStdString();
    const uint32_t track = uint32_t(integer(op, "track"));
    const int64_t in = integer(op, "in");
    const int64_t out = integer(op, "out");
    if (kind == "videoTransition" || kind == "audioTransition") {
        // Stored even if the add is refused or "noCallback" is set, so the index given to
        // transition() counts every transition operation of the case.
        m_transitions.push_back(std::make_unique<CFakeTransitionCallback>());
        CFakeTransitionCallback* callback = m_transitions.back().get();
        callback->pairMode = op.value("pair").toBool();
        // All transitions share one effect, so its reference count is the sum over all of them.
        callback->engineEffect = &m_engineEffect;
        SEkTransitionCallback* given = op.value("noCallback").toBool() ? nullptr : callback;
        const CEkByteArray name = text(op, "name").toUtf8();
        const int64_t source = integer(op, "source");
        if (kind == "audioTransition")
            return m_description->addAudioTransition(track, source, in, out, name, given);
        std::vector<CEkByteArray> subs;
        for (const std::string& sub : EkJsonLines(op.value("subs").toArray()))
            subs.emplace_back(sub.c_str());
        return m_description->addVideoTransition(track, source, in, out, name, given, subs);
    }
    // Without "id" the clip gets no callback, and any "props" or "fx" in the operation are not
    // read.
    CFakeClipCallback* callback = nullptr;
    if (op.contains("id")) {
        m_clips.push_back(std::make_unique<CFakeClipCallback>());
        callback = m_clips.back().get();
        callback->id = op.value("id").toString().toStdString();
        const QJsonObject properties = op.value("props").toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it)
            callback->properties[it.key().toStdString()] = propertyValue(it.value());
        for (const QJsonValue& fxValue : op.value("fx").toArray()) {
            const QJsonObject fx = fxValue.toObject();
            callback->effects.push_back({integer(fx, "id"),
                                         EkJsonLines(fx.value("files").toArray()),
                                         fx.value("follow").toBool()});
        }
    }
    const CEkString path = text(op, "path");
    // Missing trims take the clip's place on the timeline: in 20 and out 50 without trims give a
    // trim of 20 to 50, not 0 to 30.
    const int64_t trimIn = integer(op, "trimIn", in);
    const int64_t trimOut = integer(op, "trimOut", out);
    const bool keepPitch = op.value("keepPitch").toBool();
    const int32_t repeatMode = int32_t(integer(op, "repeat", 0));
    const int32_t stream = int32_t(integer(op, "stream", -1));
    const int32_t nested = int32_t(integer(op, "timeline", 0));
    if (kind == "video")
        return m_description->addVideoClip(track, path, in, out, trimIn, trimOut, keepPitch,
                                           callback, repeatMode);
    if (kind == "image")
        return m_description->addImageClip(track, path, in, out, callback);
    if (kind == "audio")
        return m_description->addAudioClip(track, path, in, out, trimIn, trimOut, stream, keepPitch,
                                           op.value("loop").toBool(), callback);
    if (kind == "videoTimeline")
        return m_description->addTimelineClipToVideoTrack(track, nested, in, out, trimIn, trimOut,
                                                          keepPitch, callback, repeatMode);
    if (kind == "audioTimeline")
        return m_description->addTimelineClipToAudioTrack(track, nested, in, out, trimIn, trimOut,
                                                          stream, keepPitch,
                                                          op.value("loop").toBool(), callback);
    // The false returned here also fails the caller's check unless the operation expects a
    // refusal; this message names the real cause.
    ADD_FAILURE() << m_name << ": unknown op " << kind;
    return false;
}

// Clearing the pointer makes a second call harmless, as happens when a test releases early and the
// destructor calls again.
void CTestTimeline::releaseCompiled()
{
    if (m_compiled)
        m_compiled->release();
    m_compiled = nullptr;
}

// The test timeline keeps ownership of the result. The next compile releases it, so a pointer from
// an earlier call must not be used afterwards.
CEkStreamingTimeline* CTestTimeline::compile()
{
    releaseCompiled();
    m_compiled = CEkStreamingTimeline::create(m_description.get());
    return m_compiled;
}

// The order of the tests decides the name: an auxiliary clip shows its path even if it has a
// callback, and a callback's id wins over a nested timeline. Nested timeline 4 without a callback
// becomes "timeline:4".
std::string EkClipName(const CEkStreamingClip* clip)
{
    if (clip->isOnAuxiliaryTrack())
        return "aux:" + std::string(clip->filePath.toUtf8().constData());
    if (clip->callback)
        return static_cast<CFakeClipCallback*>(clip->callback)->id;
    if (clip->kind == EkEngineClipTimeline)
        return "timeline:" + std::to_string(clip->nestedTimelineId);
    return clip->filePath.toUtf8().constData();
}

std::string EkClipNames(const std::vector<CEkStreamingClip*>& clips)
{
    std::string names;
    for (const CEkStreamingClip* clip : clips)
        names += (names.empty() ? "" : " ") + EkClipName(clip);
    return names;
}

// Lines follow the map's order. A section from 0 to 10 with pair mode 0 and clips a and b prints
// as "0 10 0: a b".
std::vector<std::string> EkDumpSections(const CEkStreamingTimeline::SectionMap& sections)
{
    std::vector<std::string> lines;
    for (const auto& entry : sections) {
        const CEkStreamingSection& section = entry.second;
        lines.push_back(std::to_string(section.start) + " " + std::to_string(section.end) + " " +
                        std::to_string(section.pairMode) + ": " + EkClipNames(section.clips));
    }
    return lines;
}

// Main tracks are labelled by parity, even indexes A and odd ones B. Track 1 holding clip a from 0
// to 10 prints as "1 B: a@0-10"; an auxiliary track without an owner clip shows "-" in that place.
std::vector<std::string> EkDumpTracks(const CEkStreamingTimeline::TrackArray& tracks)
{
    std::vector<std::string> lines;
    for (const std::unique_ptr<CEkStreamingTrack>& track : tracks) {
        std::ostringstream line;
        line << track->index << " ";
        if (track->auxiliary)
            line << "aux(" << track->effectId << "," << track->auxiliaryIndex << ","
                 << track->ownerLevel << ","
                 << (track->ownerClip ? EkClipName(track->ownerClip) : "-") << ")";
        else
            line << (track->index % 2 ? "B" : "A");
        line << ":";
        for (const auto& entry : track->clips)
            line << " " << EkClipName(entry.second.get()) << "@" << entry.second->effectiveIn << "-"
                 << entry.second->effectiveOut;
        lines.push_back(line.str());
    }
    return lines;
}

// Video tracks come first, then audio. Callbacks and transition names are not printed, so a change
// in those alone does not show in a comparison.
std::string EkDumpDescription(const CEkEngineTimeline& description)
{
    std::ostringstream dump;
    const auto dumpTracks = [&](const std::vector<SEkEngineTrackDesc>& tracks) {
        for (const SEkEngineTrackDesc& track : tracks) {
            dump << "track " << track.index << "\n";
            for (const auto& entry : track.clips) {
                const SEkEngineClipDesc& clip = *entry.second;
                dump << " clip " << clip.filePath.toUtf8().constData() << " " << clip.sequenceIn
                     << " " << clip.sequenceOut << " " << clip.trimIn << " " << clip.trimOut << " r"
                     << int(clip.reversed) << " in" << clip.incomingTransition << " out"
                     << clip.outgoingTransition << "\n";
            }
            for (const auto& transition : track.transitions)
                dump << " transition " << transition->effectIn << " " << transition->effectOut
                     << "\n";
        }
    };
    dumpTracks(description.videoTracks());
    dumpTracks(description.audioTracks());
    return dump.str();
}
