// The engine manager's clip clipboard: a record per copy, with the clip's
// element of the project document.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectClipElements.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSVideoClip.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The clip widget kind and the subtypes of timeline effects, filters and
// adjustment sets, which have no clip element.
constexpr int kEffectLikeKind = 2;
constexpr int kFirstEffectSubtype = 5;
constexpr int kLastEffectSubtype = 7;

} // namespace

bool CKSEngineManager::copyClipToClipboard(SKSClipRecord record, CKSTrack* track,
                                           unsigned clipIndex, bool video)
{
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
            return;
        }
        if (reader.name() == QLatin1String("audio")) {
            if (auto* audio = dynamic_cast<CKSAudioClip*>(clip))
                readAudioClipAttributes(reader, attributes, audio, false);
            return;
        }
    }
}
