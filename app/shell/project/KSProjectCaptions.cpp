// Captions in the project file: one "caption" element each, with its
// placement, text look, packages and attachments.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectCaptionAttributes.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"

#include <iterator>

namespace {

// Shared by writing and reading, so that the word that selects a modular caption cannot differ
// between the two.
const QLatin1String kModular("modular");

// The alignment words; the index is the alignment value.
const QLatin1String kAlignments[] = {
    QLatin1String("left"), QLatin1String("center"), QLatin1String("right"),
    QLatin1String("top"),  QLatin1String("bottom"), QLatin1String("vcenter"),
};
constexpr int kCentre = 1;

// Values outside 0 to 5 are written as "center", so the file never gets a word that alignmentOf
// does not know. Value 2 gives "right", value 9 gives "center".
QLatin1String alignmentWord(int alignment)
{
    return alignment >= 0 && alignment < int(std::size(kAlignments)) ? kAlignments[alignment]
                                                                     : kAlignments[kCentre];
}

// The inverse of alignmentWord: "bottom" gives 4. An unknown or empty word gives centre, 1.
int alignmentOf(const QStringRef& word)
{
    for (int i = 0; i < int(std::size(kAlignments)); ++i)
        if (word == kAlignments[i])
            return i;
    return kCentre;
}

void writeCaptionColor(QXmlStreamWriter& writer, const char* name, const SEkColor& color)
{
    writer.writeAttribute(QLatin1String(name), KSProjectColor(color));
}

// The modular group: the packages of the caption's parts and the animation
// times, passed through as the engine keeps them.
void writeModularAttributes(QXmlStreamWriter& writer, const CEkProjCaption* caption)
{
    KSWriteText(writer, "contextId", caption->getContextPackageId().toQString());
    KSWriteText(writer, "animationId", caption->getAnimationPackageId().toQString());
    KSWriteText(writer, "inAnimationId", caption->getInAnimationPackageId().toQString());
    KSWriteText(writer, "outAnimationId", caption->getOutAnimationPackageId().toQString());
    // The spelling is part of the file format: applyPackages looks for exactly this name, and a
    // change on one side would lose the saved period.
    KSWriteInt(writer, "animationPeroid", caption->getModularCaptionAnimationPeriod());
    KSWriteInt(writer, "inAnimationDuration", caption->getModularCaptionInAnimationDuration());
    KSWriteInt(writer, "outAnimationDuration", caption->getModularCaptionOutAnimationDuration());
}

// The text look after the placement, in the order the file's reader keeps.
void applyTextLook(const CKSCaptionAttributes& in, CKSTrackCaption* caption,
                   CEkProjTrackCaption* engine)
{
    // These locals are reused from one attribute to the next. Each is read only after its reader
    // returned true, so a value left from an earlier attribute is never applied.
    QString text;
    SEkColor color;
    bool flag = false;
    float real = 0;
    QPointF point;
    if (in.text("font", &text))
        caption->setFontFamily(text);
    if (in.color("color", &color))
        caption->setTextColor(color);
    if (in.boolean("bold", &flag))
        caption->setBold(flag);
    if (in.boolean("italic", &flag))
        caption->setItalic(flag);
    if (in.boolean("underLine", &flag))
        caption->setUnderline(flag);
    if (in.boolean("verticalLayout", &flag))
        caption->setVerticalLayout(flag);
    // Presence is tested apart from the word: without the attribute the alignment stays as it is,
    // while an unknown word sets it to centre.
    if (in.has("align"))
        caption->setTextAlignment(alignmentOf(in.value("align")));
    // The shadow values go straight to the engine caption; the other parts of the look go through
    // the model's setters.
    if (in.boolean("shadow", &flag))
        engine->setDrawShadow(flag);
    if (in.color("shadowColor", &color))
        engine->setShadowColor(color);
    // One offset without the other is ignored, because the pair reader needs both attributes.
    if (in.pair("shadowOffsetX", "shadowOffsetY", &point))
        engine->setShadowOffset(KSEnginePoint(point));
    if (in.real("shadowFeather", &real))
        engine->setShadowFeather(real);
    if (in.boolean("outline", &flag))
        caption->setDrawOutline(flag);
    if (in.color("outlineColor", &color))
        caption->setOutlineColor(color);
    if (in.real("outlineWidth", &real))
        caption->setOutlineWidth(real);
    // Any word but "absolute" selects percentage spacing, the counterpart of the two words
    // writeCaption chooses between. It is set before the spacing value, whose meaning depends on
    // it.
    if (in.has("letterSpacingType"))
        caption->setLetterSpacingType(in.value("letterSpacingType") == QLatin1String("absolute"));
    if (in.real("letterSpacing", &real))
        caption->setLetterSpacing(real);
    if (in.real("lineSpacing", &real))
        caption->setLineSpacing(real);
}

// The packages, then the animation times the engine bounds by them.
void applyPackages(const CKSCaptionAttributes& in, CKSTrackCaption* caption,
                   CEkProjTrackCaption* engine)
{
    QString id;
    int milliseconds = 0;
    // A style already in place is not applied again, as applying it would reset the look the
    // caption has. The values saved beside it are set later, by the placement and text look
    // readers.
    if (in.text("styleId", &id) && CEkString::fromQString(id) != engine->getStyleId())
        engine->applyCaptionStyle(CEkString::fromQString(id), true);
    // An attribute that is present but empty still counts, so the call is then made with an empty
    // id; a missing attribute makes no call.
    if (in.text("contextId", &id))
        caption->applyCaptionContext(id);
    if (in.text("rendererId", &id))
        caption->applyCaptionRenderer(id);
    if (in.text("animationId", &id))
        caption->applyCaptionAnimation(id);
    if (in.text("inAnimationId", &id))
        caption->applyCaptionInAnimation(id);
    if (in.text("outAnimationId", &id))
        caption->applyCaptionOutAnimation(id);
    // The times come after the three animation packages that bound them. Set earlier, they would
    // be measured against the packages the caption had before.
    if (in.integer("animationPeroid", &milliseconds))
        caption->setCaptionAnimationPeriod(milliseconds);
    if (in.integer("inAnimationDuration", &milliseconds))
        caption->setCaptionInAnimationDuration(milliseconds);
    if (in.integer("outAnimationDuration", &milliseconds))
        caption->setCaptionOutAnimationDuration(milliseconds);
}

} // namespace

// Writes one complete element: all attributes first, then the attachments as child content. A null
// caption writes nothing, not even an empty element.
void CKSEngineManager::writeCaption(QXmlStreamWriter& writer, CEkProjTrackCaption* caption)
{
    if (!caption)
        return;
    writer.writeStartElement(QStringLiteral("caption"));
    // readCaption chooses between addModularCaption and addCaption by this word, so it has to
    // agree with the kind of attributes written further down.
    writer.writeAttribute(QStringLiteral("type"),
                          caption->isModular() ? QString(kModular) : QStringLiteral("general"));
    KSWriteText(writer, "text", caption->getText().toQString());
    KSWriteInt(writer, "inPoint", caption->getInPoint());
    // The file keeps a length, not an out point: a caption from 2000000 to 5000000 is saved with
    // duration 3000000, the form in which the track's add methods take it back.
    KSWriteInt(writer, "duration", caption->getOutPoint() - caption->getInPoint());
    KSWriteCaptionPlacement(writer, caption);
    KSWriteText(writer, "font", caption->getFontFamily().toQString());
    KSWriteReal(writer, "fontSize", caption->getFontSize());
    // Left out when the caption has no colour of its own. The reader then sets none, and the
    // colour that a style brings stays in force.
    if (caption->hasTextColor())
        writeCaptionColor(writer, "color", caption->getTextColor());
    KSWriteBool(writer, "bold", caption->getBold());
    KSWriteBool(writer, "italic", caption->getItalic());
    KSWriteBool(writer, "underLine", caption->getUnderline());
    KSWriteBool(writer, "verticalLayout", caption->getVerticalLayout());
    writer.writeAttribute(QStringLiteral("align"), alignmentWord(caption->getTextAlignment()));
    KSWriteBool(writer, "shadow", caption->getDrawShadow());
    writeCaptionColor(writer, "shadowColor", caption->getShadowColor());
    const CEkPointF shadowOffset = caption->getShadowOffset();
    KSWriteReal(writer, "shadowOffsetX", shadowOffset.x);
    KSWriteReal(writer, "shadowOffsetY", shadowOffset.y);
    KSWriteReal(writer, "shadowFeather", caption->getShadowFeather());
    KSWriteBool(writer, "outline", caption->getDrawOutline());
    writeCaptionColor(writer, "outlineColor", caption->getOutlineColor());
    KSWriteReal(writer, "outlineWidth", caption->getOutlineWidth());
    writer.writeAttribute(QStringLiteral("letterSpacingType"), caption->getLetterSpacingType() == 1
                                                                   ? QStringLiteral("absolute")
                                                                   : QStringLiteral("percentage"));
    KSWriteReal(writer, "letterSpacing", caption->getLetterSpacing());
    KSWriteReal(writer, "lineSpacing", caption->getLineSpacing());
    KSWriteText(writer, "rendererId", caption->getRendererPackageId().toQString());
    // A caption gets either the modular group or a style id, never both.
    if (caption->isModular())
        writeModularAttributes(writer, caption);
    else
        KSWriteText(writer, "styleId", caption->getStyleId().toQString());
    KSWriteReal(writer, "opacity", caption->getOpacity());
    writeCaptionColor(writer, "bgColor", caption->getBackgroundColor());
    KSWriteReal(writer, "bgRadius", caption->getBackgroundRadius());
    KSWriteBool(writer, "clipAffinity", caption->isClipAffinityEnabled());
    // Has to stay behind the last attribute, since child elements close the start tag.
    writeAttachments(writer, caption);
    writer.writeEndElement();
}

// Adds the captions of one "trackCaptions" element to the track. Text and times go into the add
// call; the remaining attributes are applied to the caption it returns, and the attachments follow
// from the children.
void CKSEngineManager::readCaption(QXmlStreamReader& reader, CKSVideoTrack* track)
{
    KSReadUntilEndOf(reader, QLatin1String("trackCaptions"), [&] {
        if (reader.name() != QLatin1String("caption")) {
            reader.skipCurrentElement();
            return;
        }
        // Copied from the reader, because the inner walk moves it on to other elements.
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString text = attributes.value("text").toString();
        const int64_t inPoint = KSProjectInt(attributes.value("inPoint"));
        const int64_t duration = KSProjectInt(attributes.value("duration"));
        // A missing type compares as empty text, so such a caption is added as a general one.
        CKSTrackCaption* caption = attributes.value("type") == kModular
                                       ? track->addModularCaption(text, inPoint, duration)
                                       : track->addCaption(text, inPoint, duration);
        // The track may refuse a caption. Its whole element is skipped, attachments included, and
        // the captions after it are still read.
        if (!caption) {
            reader.skipCurrentElement();
            return;
        }
        readCaptionAttributes(attributes, caption);
        // Runs even for a caption without attachments, since it takes the reader to this caption's
        // end tag.
        KSReadUntilEndOf(reader, QLatin1String("caption"), [&] {
            if (reader.name() == QLatin1String("attachments"))
                readAttachments(reader, caption->engineCaption());
        });
    });
}

// Applies the saved look to a caption that exists already, for project reading and for pasting
// alike. Text, in point and duration are not touched here: they belong to whoever made the
// caption, so a paste can keep its own.
void CKSEngineManager::readCaptionAttributes(const QXmlStreamAttributes& attributes,
                                             CKSTrackCaption* caption)
{
    // Part of the values go to the engine caption directly, so a model without one takes nothing
    // at all.
    CEkProjTrackCaption* engine = caption ? caption->engineCaption() : nullptr;
    if (!engine)
        return;
    const CKSCaptionAttributes in(attributes);
    float real = 0;
    bool flag = false;
    SEkColor color;
    // Packages first: a style package sets colours, outline, scale and
    // placement of its own, and the saved values must have the last word,
    // or every reopen and undo would reset (or scale again) what the user
    // chose.
    applyPackages(in, caption, engine);
    // Placement and text look follow the packages and replace what a style has just set. A caption
    // saved at scaleX 1.5 ends at 1.5, whatever scale its style brings.
    KSReadCaptionPlacement(in, caption, engine);
    applyTextLook(in, caption, engine);
    if (in.real("opacity", &real))
        caption->setOpacity(real);
    if (in.color("bgColor", &color))
        caption->setBackgroundColor(color);
    if (in.real("bgRadius", &real))
        caption->setBackgroundRadius(real);
    if (in.boolean("clipAffinity", &flag))
        caption->setClipAffinityEnabled(flag);
}
