// Compound captions in the project file: one "compoundCaption" element each,
// with its placement and one "captionItem" per text item.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectCaptionAttributes.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoTrack.h"

namespace {

const QLatin1String kCompoundCaption("compoundCaption");
const QLatin1String kCaptionItem("captionItem");

// One "captionItem": the index, then text and font (a missing one sets the
// empty text), then the colour when it has its four parts. The model
// refuses an index it does not have.
void readCaptionItem(const QXmlStreamAttributes& attributes, CKSTrackCompoundCaption* caption)
{
    const CKSCaptionAttributes in(attributes);
    const int index = int(KSProjectInt(in.value("index")));
    caption->setText(index, in.value("text").toString());
    caption->setFontFamily(index, in.value("font").toString());
    SEkColor color;
    if (in.color("color", &color))
        caption->setTextColor(index, color);
}

} // namespace

void CKSEngineManager::writeCompoundCaption(QXmlStreamWriter& writer,
                                            const CKSTrackCompoundCaption* caption)
{
    const CEkProjTrackCompoundCaption* engine =
        caption ? caption->engineCompoundCaption() : nullptr;
    if (!engine)
        return;
    writer.writeStartElement(kCompoundCaption);
    KSWriteText(writer, "displayName", caption->displayName);
    KSWriteInt(writer, "inPoint", engine->getInPoint());
    KSWriteInt(writer, "duration", engine->getOutPoint() - engine->getInPoint());
    KSWriteCaptionPlacement(writer, engine);
    KSWriteText(writer, "styleId", caption->getPackageId());
    KSWriteReal(writer, "opacity", engine->getOpacity());
    KSWriteBool(writer, "clipAffinity", engine->isClipAffinityEnabled());
    for (int i = 0; i < caption->getCaptionCount(); ++i) {
        writer.writeStartElement(kCaptionItem);
        KSWriteInt(writer, "index", i);
        KSWriteText(writer, "text", caption->getText(i));
        KSWriteText(writer, "font", caption->getFontFamily(i));
        writer.writeAttribute(QStringLiteral("color"), KSProjectColor(caption->getTextColor(i)));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void CKSEngineManager::readCompoundCaption(QXmlStreamReader& reader, CKSVideoTrack* track)
{
    KSReadUntilEndOf(reader, QLatin1String("trackCompoundCaptions"), [&] {
        if (reader.name() != kCompoundCaption) {
            reader.skipCurrentElement();
            return;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        CKSTrackCompoundCaption* caption = track->addCompoundCaption(
            KSProjectInt(attributes.value("inPoint")), KSProjectInt(attributes.value("duration")),
            attributes.value("styleId").toString());
        if (!caption) {
            reader.skipCurrentElement();
            return;
        }
        readCompoundCaptionAttributes(reader, attributes, caption);
    });
}

void CKSEngineManager::readCompoundCaptionAttributes(QXmlStreamReader& reader,
                                                     const QXmlStreamAttributes& attributes,
                                                     CKSTrackCompoundCaption* caption)
{
    CEkProjTrackCompoundCaption* engine = caption ? caption->engineCompoundCaption() : nullptr;
    if (!engine) {
        reader.skipCurrentElement();
        return;
    }
    const CKSCaptionAttributes in(attributes);
    QString text;
    float real = 0;
    bool flag = false;
    if (in.text("displayName", &text))
        caption->displayName = text;
    KSReadCaptionPlacement(in, caption, engine);
    if (in.real("opacity", &real))
        engine->setOpacity(real);
    if (in.boolean("clipAffinity", &flag))
        caption->setClipAffinityEnabled(flag);
    KSReadUntilEndOf(reader, kCompoundCaption, [&] {
        if (reader.name() == kCaptionItem)
            readCaptionItem(reader.attributes(), caption);
    });
}
