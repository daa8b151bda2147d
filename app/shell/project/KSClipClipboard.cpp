// The engine manager's clip clipboard: a record per copy, with the clip's
// element of the project document, and that of the caption, compound
// caption or sticker it carries, or those of the timeline effects of an
// effect, filter or adjustment set.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectClipElements.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The clip widget kind and the subtypes of timeline effects, filters and
// adjustment sets, which have no clip element.
constexpr int kEffectLikeKind = 2;
constexpr int kFirstEffectSubtype = 5;
constexpr int kLastEffectSubtype = 7;

// Runs the given function on a writer over a fresh byte array and hands back what it wrote. No
// document header is added, so a function that writes nothing leaves an empty array, in which the
// readers below find no element.
template <class Write>
QByteArray elementXml(Write write)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    write(writer);
    return xml;
}

// Moves the reader of a record's carried elements onto the start tag of
// the first element of that name; false without one.
bool toCarriedElement(QXmlStreamReader& reader, QLatin1String name)
{
    // A parse error also makes atEnd() true, so damaged or empty XML ends the loop and counts as
    // not found. On success the reader stays on the start tag, where its attributes can still be
    // read.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == name)
            return true;
    }
    return false;
}

// The attributes of the record's carried element of that name; none
// without one.
QXmlStreamAttributes carriedAttributes(const SKSClipRecord& record, QLatin1String name)
{
    // The reader is gone on return, so this serves callers that need the attributes alone. An
    // empty result stands both for a missing element and for one without attributes, and the
    // callers apply nothing in either case.
    QXmlStreamReader reader(record.carriedXml);
    return toCarriedElement(reader, name) ? reader.attributes() : QXmlStreamAttributes();
}

} // namespace

// Fills the record with the clip's element and makes it the clipboard's one entry. The record
// comes by value, so the caller's copy keeps its old clipXml; its carriedXml passes through
// untouched. When false is returned, the earlier clipboard content is still there.
bool CKSEngineManager::copyClipToClipboard(SKSClipRecord record, CKSTrack* track,
                                           unsigned clipIndex, bool video)
{
    // Checked before the track, because these records need neither a track nor an index. Subtypes
    // 5, 6 and 7 of kind 2 are stored as they came; subtype 4 or 8 goes on to the clip path and
    // needs a real clip.
    if (record.kind == kEffectLikeKind && record.subtype >= kFirstEffectSubtype
        && record.subtype <= kLastEffectSubtype) {
        m_clipboard = {record};
        return true;
    }
    if (!track || clipIndex >= track->clipCount())
        return false;
    CKSClip* clip = track->getClipByIndex(clipIndex);
    if (!clip)
        return false;
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // The same writers and element names as in the project document, so that the project's own
    // element readers can take the record back.
    if (video)
        writeVideoClip(writer, clip->engineClip(), track);
    else
        writeAudioClip(writer, clip->engineClip(), track);
    writer.writeEndDocument();
    record.clipXml = xml;
    m_clipboard = {record};
    return true;
}

void CKSEngineManager::readClipXml(const SKSClipRecord& record, CKSTrack* target)
{
    if (!target)
        return;
    QXmlStreamReader reader(record.clipXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("video"))
            KSReadVideoClipElement(reader, target, nullptr);
        else if (reader.name() == QLatin1String("audio"))
            KSReadAudioClipElement(reader, target, nullptr);
        else
            reader.skipCurrentElement();
    }
}

// Pastes attributes onto a clip that exists already. It goes to the attribute readers directly and
// not through the element readers, so no clip is added and the saved out point is not put back.
void CKSEngineManager::readClipXml(const SKSClipRecord& record, CKSClip* clip)
{
    if (!clip)
        return;
    QXmlStreamReader reader(record.clipXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("video")) {
            if (auto* video = dynamic_cast<CKSVideoClip*>(clip))
                readVideoClipAttributes(reader, attributes, video, false, false);
            // The first clip element settles the matter, even when its kind does not fit the clip:
            // a "video" record leaves an audio clip unchanged.
            return;
        }
        if (reader.name() == QLatin1String("audio")) {
            if (auto* audio = dynamic_cast<CKSAudioClip*>(clip))
                readAudioClipAttributes(reader, attributes, audio, false);
            return;
        }
    }
}

// A null caption makes writeCaption return at once, so the result is empty and readCaptionXml
// later applies nothing.
QByteArray CKSEngineManager::captionXml(CEkProjTrackCaption* caption)
{
    return elementXml([caption](QXmlStreamWriter& writer) { writeCaption(writer, caption); });
}

QByteArray CKSEngineManager::stickerXml(CEkProjTrackAnimatedSticker* sticker)
{
    return elementXml([sticker](QXmlStreamWriter& writer) { writeSticker(writer, sticker); });
}

QByteArray CKSEngineManager::compoundCaptionXml(const CKSTrackCompoundCaption* caption)
{
    return elementXml(
        [caption](QXmlStreamWriter& writer) { writeCompoundCaption(writer, caption); });
}

// An "audio" element that holds the sound attributes alone, whatever kind of clip they come from.
// readClipXml can thus apply it to an audio clip through the usual attribute reader.
QByteArray CKSEngineManager::soundXml(const CEkProjClip* clip)
{
    if (!clip)
        return {};
    return elementXml([clip](QXmlStreamWriter& writer) {
        writer.writeStartElement(QStringLiteral("audio"));
        // Attributes must follow the start tag directly; a child element written before them would
        // close the tag.
        KSWriteClipSound(writer, clip);
        writer.writeEndElement();
    });
}

void CKSEngineManager::readCaptionXml(const SKSClipRecord& record, CKSTrackCaption* caption)
{
    // The attributes only: the attachments stay behind, so that a pasted
    // recognised caption is a plain one, as its record says.
    const QXmlStreamAttributes attributes = carriedAttributes(record, QLatin1String("caption"));
    if (caption && !attributes.isEmpty())
        readCaptionAttributes(attributes, caption);
}

void CKSEngineManager::readCompoundCaptionXml(const SKSClipRecord& record,
                                              CKSTrackCompoundCaption* caption)
{
    // The attribute reader goes on reading from the element, so the reader has to live here, still
    // on the start tag; carriedAttributes would have dropped it.
    QXmlStreamReader reader(record.carriedXml);
    if (caption && toCarriedElement(reader, QLatin1String("compoundCaption")))
        readCompoundCaptionAttributes(reader, reader.attributes(), caption);
}

void CKSEngineManager::readStickerXml(const SKSClipRecord& record, CKSTrackSticker* sticker)
{
    const QXmlStreamAttributes attributes = carriedAttributes(record, QLatin1String("sticker"));
    if (sticker && !attributes.isEmpty())
        readStickerAttributes(attributes, sticker);
}

// The effects are written in list order, and that position is the index by which readTimelineFxXml
// finds one again.
QByteArray CKSEngineManager::timelineFxXml(const QVector<const CKSTimelineFilter*>& filters)
{
    return elementXml([&filters](QXmlStreamWriter& writer) {
        writer.writeStartElement(QStringLiteral("timelineVideoFxs"));
        for (const CKSTimelineFilter* filter : filters)
            writeTimelineVideoFx(writer, filter);
        writer.writeEndElement();
    });
}

void CKSEngineManager::readTimelineFxXml(const SKSClipRecord& record, int index,
                                         CKSTimelineFilter* filter)
{
    if (!filter)
        return;
    QXmlStreamReader reader(record.carriedXml);
    int seen = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // The counter moves on matching start tags only, since it is tested last. For index 1 the
        // first effect compares 0 and the second compares 1 and is read. With too high an index
        // the filter keeps its settings.
        if (reader.isStartElement() && reader.name() == QLatin1String("timelineVideoFx") &&
            seen++ == index) {
            readTimelineVideoFxSettings(reader, filter);
            return;
        }
    }
}
