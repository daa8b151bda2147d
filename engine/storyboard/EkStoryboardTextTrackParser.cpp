// The caption parts of a "textTrack": its layout attributes and its
// per-character animations.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkFont.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <algorithm>
#include <memory>

namespace {

using Attributes = CEkStoryboardAttributes;

// Shared by textAlign and innerTextAlign. The numbers differ from those of alignX, where centre is
// 0 and left is 1, so the two tables cannot be swapped.
const Attributes::Keywords kTextAlign = {{"left", 0}, {"right", 2}, {"center", 1}};

// Leaves the field as it was when the attribute is absent, so the defaults in
// SEkStoryboardTextLayout stay in force.
void readColorIf(const Attributes& attributes, const char* name, SEkColor& field)
{
    if (attributes.has(name))
        field = EkStringRefToColor(attributes.value(name));
}

// An absent attribute keeps the field's default, while a negative one is raised to 0: "-3" gives
// 0, not the default.
void readNonNegativeIf(const Attributes& attributes, const char* name, float& field)
{
    if (attributes.has(name))
        field = std::max(0.0f, attributes.real(name));
}

void readPlacement(SEkStoryboardTextLayout& layout, const Attributes& attributes)
{
    // The two kinds of placement exclude each other: a frame caption takes its rectangles and
    // ignores posX, posY, alignX and alignY, and other captions ignore the frame attributes.
    // frameCaption must therefore be set before this call.
    if (layout.frameCaption) {
        attributes.readIf("frameLeft", layout.frameRect.left);
        attributes.readIf("frameRight", layout.frameRect.right);
        attributes.readIf("frameBottom", layout.frameRect.bottom);
        attributes.readIf("frameTop", layout.frameRect.top);
        attributes.readIf("textFrameLeft", layout.textFrameRect.left);
        attributes.readIf("textFrameRight", layout.textFrameRect.right);
        attributes.readIf("textFrameBottom", layout.textFrameRect.bottom);
        attributes.readIf("textFrameTop", layout.textFrameRect.top);
        attributes.readIf("textVertAlign", layout.textVertAlign,
                          {{"top", 3}, {"bottom", 4}, {"vcenter", 5}});
        return;
    }
    // Unlike the frame edges, the position is assigned without checking that the attribute is
    // there, so it replaces what the layout held.
    layout.posX = attributes.real("posX");
    layout.posY = attributes.real("posY");
    attributes.readIf("alignX", layout.alignX, {{"left", 1}, {"right", 2}, {"center", 0}});
    attributes.readIf("alignY", layout.alignY, {{"bottom", 1}, {"top", 2}, {"center", 0}});
}

void readDecorations(SEkStoryboardTextLayout& layout, const Attributes& attributes)
{
    readColorIf(attributes, "color", layout.color);
    layout.drawShadow = attributes.boolean("drawShadow");
    // The shadow details are read only when the shadow is on; otherwise the layout keeps its
    // defaults for them. The outline below follows the same rule.
    if (layout.drawShadow) {
        readColorIf(attributes, "shadowColor", layout.shadowColor);
        attributes.readIf("shadowOffsetX", layout.shadowOffsetX);
        attributes.readIf("shadowOffsetY", layout.shadowOffsetY);
        attributes.readIf("shadowFeather", layout.shadowFeather);
    }
    layout.drawOutline = attributes.boolean("drawOutline");
    if (layout.drawOutline) {
        attributes.readIf("outlineWidth", layout.outlineWidth);
        readColorIf(attributes, "outlineColor", layout.outlineColor);
    }
    readColorIf(attributes, "backgroundColor", layout.backgroundColor);
    readNonNegativeIf(attributes, "backgroundRadius", layout.backgroundRadius);
    readNonNegativeIf(attributes, "paddingFontSizeRatio", layout.paddingFontSizeRatio);
    layout.patternImage = attributes.text("patternImage");
    if (attributes.has("glyphBGImages")) {
        // The text stays in a local because the pieces split from it are references into it;
        // toString then gives the layout strings of its own. Empty pieces are dropped, so "a,,b"
        // adds two images.
        const CEkString images = attributes.text("glyphBGImages");
        for (const CEkStringRef& image : images.splitRef(CEkChar(','), SkipEmptyParts))
            layout.glyphBGImages.push_back(image.toString());
    }
    readNonNegativeIf(attributes, "glyphBGImageScale", layout.glyphBGImageScale);
}

// The instance variables a character animation's transform carries.
void readCharTransformVariables(SEkStoryboardEffectInfo* effect, const Attributes& attributes)
{
    static const Attributes::Keywords kAnchorModes = {
        {"charCenter", 0},    {"charLeft", 1},        {"charRight", 2},    {"charBottom", 3},
        {"charTop", 4},       {"lineCenter", 5},      {"lineLeft", 6},     {"lineRight", 7},
        {"lineBottom", 8},    {"lineTop", 9},         {"textTopLeft", 10}, {"textBottomLeft", 11},
        {"textTopRight", 12}, {"textBottomRight", 13}};
    int32_t anchorMode = 0;
    // The fallback of -1 tells an unknown word apart from a valid mode, so it can be logged before
    // the mode returns to 0, the same as "charCenter".
    if (attributes.has("anchorMode")) {
        anchorMode = attributes.keyword("anchorMode", kAnchorModes, -1);
        if (anchorMode < 0) {
            ekCritical() << "Invalid anchor mode " << attributes.text("anchorMode");
            anchorMode = 0;
        }
    }
    // anchorMode is set on the effect in every case, with 0 when the attribute is absent. The
    // variables below are set only when their attribute is present, or, for
    // applyToCharCenterPosition, true.
    effect->setInstanceVariable(CEkString("anchorMode"), CEkVariant(int(anchorMode)));
    if (attributes.boolean("applyToCharCenterPosition"))
        effect->setInstanceVariable(CEkString("applyToCharCenterPosition"), CEkVariant(true));
    if (attributes.has("valueMultiplierIncreament"))
        effect->setInstanceVariable(CEkString("valueMultiplierIncreament"),
                                    CEkVariant(attributes.real("valueMultiplierIncreament")));
    // A present attribute gives 1 for "awayFromCenterCharInLine" and 0 for any other word, without
    // a message.
    if (attributes.has("valueMultiplierIncreamentMode"))
        effect->setInstanceVariable(
            CEkString("valueMultiplierIncreamentMode"),
            CEkVariant(int(attributes.value("valueMultiplierIncreamentMode") ==
                           CEkLatin1String("awayFromCenterCharInLine"))));
}

} // namespace

// Fills a layout in place, and the order of the reads matters: frameCaption decides what
// readPlacement looks at, textAlign is the fallback for innerTextAlign, and letterSpacingType
// picks the default for letterSpacing. EkParseCharAnimationDesc later depends on the charAnimation
// flag set here.
void EkParseTextTrackLayout(SEkStoryboardTextLayout& layout,
                            const CEkXmlStreamAttributes& xmlAttributes)
{
    const Attributes attributes(xmlAttributes);
    layout.useTypographicConstraint = attributes.boolean("useTypographicConstraint");
    layout.frameCaption = attributes.boolean("frameCaption");
    layout.fontFamily = attributes.text("fontFamily");
    readPlacement(layout, attributes);
    layout.verticalLayout = attributes.boolean("verticalLayout");
    attributes.readIf("textAlign", layout.textAlign, kTextAlign);
    // The inner alignment follows the outer one unless it has its own attribute: textAlign="right"
    // alone gives 2 for both.
    layout.innerTextAlign = layout.textAlign;
    attributes.readIf("innerTextAlign", layout.innerTextAlign, kTextAlign);
    // A numeric weight wins over bold. It is converted from the CSS scale to Qt's, where 50 is
    // normal and 75 is bold, the same two numbers the bold flag chooses between.
    if (attributes.has("weight"))
        layout.weight = EkCssWeightToQtWeight(attributes.integer("weight"));
    else
        layout.weight = attributes.boolean("bold") ? 75 : 50;
    layout.italic = attributes.boolean("italic");
    layout.underline = attributes.boolean("underline");
    if (attributes.has("letterSpacingType"))
        layout.letterSpacingType =
            attributes.value("letterSpacingType") == CEkLatin1String("absolute") ? 1 : 0;
    // Without the attribute a relative layout gets 100 and an absolute one 0, so a layout that
    // only switches to absolute does not keep the relative default.
    if (attributes.has("letterSpacing"))
        layout.letterSpacing = attributes.real("letterSpacing");
    else
        layout.letterSpacing = layout.letterSpacingType == 0 ? 100.0f : 0.0f;
    attributes.readIf("lineSpacing", layout.lineSpacing);
    readDecorations(layout, attributes);
    layout.charAnimation = attributes.boolean("charAnimation");
    readColorIf(attributes, "secondaryColor", layout.secondaryColor);
    layout.karaokeMode = 0;
    // karaokeMode counts only together with hasKaraoke; with hasKaraoke alone the mode stays 1.
    if (attributes.boolean("hasKaraoke")) {
        layout.karaokeMode = 1;
        attributes.readIf("karaokeMode", layout.karaokeMode,
                          {{"opaqueFill", 2}, {"renderOnLastLayer", 3}});
    }
}

// Expects the reader on the start tag of a charAnimationDesc element and adds one description to
// the track's layout. The layout attributes must have been parsed before, since charAnimation is
// tested here.
void EkParseCharAnimationDesc(SEkStoryboardTrack* track, CEkXmlStreamReader& reader,
                              int32_t duration)
{
    SEkStoryboardTextLayout* layout = track->textLayout.get();
    if (track->kind != SEkStoryboardTrack::TextTrack || !layout || !layout->charAnimation) {
        // Skipping moves the reader past the whole element, so the caller does not meet its
        // children as if they were its own.
        reader.skipCurrentElement();
        return;
    }
    const Attributes attributes(reader.attributes());
    auto desc = std::make_unique<SEkStoryboardCharAnimationDesc>();
    attributes.readIf("captionRole", desc->captionRole, {{"in", 1}, {"out", 2}});
    if (attributes.has("phaseMode")) {
        static const Attributes::Keywords kPhaseModes = {{"none", 0},
                                                         {"leftToRight", 1},
                                                         {"rightToLeft", 2},
                                                         {"firstToLast", 3},
                                                         {"lastToFirst", 4},
                                                         {"towardHozCenter", 5},
                                                         {"awayFromHozCenter", 6},
                                                         {"topToBottom", 7},
                                                         {"bottomToTop", 8},
                                                         {"towardVerCenter", 9},
                                                         {"awayFromVerCenter", 10},
                                                         {"randomInLine", 11},
                                                         {"globalRandom", 12}};
        desc->phaseMode = attributes.keyword("phaseMode", kPhaseModes, -1);
        if (desc->phaseMode < 0) {
            ekCritical() << "Invalid phase mode " << attributes.text("phaseMode");
            desc->phaseMode = 0;
        }
    }
    // The timing attributes count only with a phase mode. For "none", a missing mode or an invalid
    // one, the defaults remain, including a paddingTime of 1.
    if (desc->phaseMode != 0) {
        desc->phaseTime = attributes.nonNegative("phaseTime");
        if (attributes.has("maxPhaseDiff"))
            desc->maxPhaseDiff = attributes.nonNegative("maxPhaseDiff");
        if (attributes.has("applyMode"))
            desc->applyMode = attributes.value("applyMode") == CEkLatin1String("single") ? 1 : 0;
        if (attributes.has("animationRefDuration"))
            desc->animationRefDuration = attributes.nonNegative("animationRefDuration");
        if (attributes.has("paddingTime"))
            desc->paddingTime = attributes.nonNegative("paddingTime");
    }
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        // EkParseCharAnimation reads up to its own end tag, and other children are skipped whole,
        // so this end tag is the one that closes the description. The atEnd test ends the loop
        // when the input stops early.
        if (token == CEkXmlStreamReader::EndElement &&
            CEkLatin1String("charAnimationDesc") == reader.name())
            break;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("charAnimation") != reader.name()) {
            reader.skipCurrentElement();
            continue;
        }
        auto animation = std::make_unique<SEkStoryboardCharAnimation>();
        EkParseCharAnimation(animation.get(), track->description->context, reader, duration);
        // An animation left without effects, for instance because they were all unknown or not
        // transforms, is dropped. The description itself is added below even if it has no
        // animations.
        if (!animation->effects.empty())
            desc->charAnimations.push_back(std::move(animation));
    }
    layout->charAnimationDescs.push_back(std::move(desc));
}

// Reads one charAnimation element up to its end tag. The rule attributes are taken first, because
// the reader's attributes belong to the start tag and are gone once it moves on.
void EkParseCharAnimation(SEkStoryboardCharAnimation* animation, CEkStoryboardParseContext* context,
                          CEkXmlStreamReader& reader, int32_t duration)
{
    const Attributes attributes(reader.attributes());
    if (attributes.has("charMatchRule")) {
        static const Attributes::Keywords kRules = {{"periodicIndex", 0}, {"leftRegion", 1},
                                                    {"rightRegion", 2},   {"centerLine", 3},
                                                    {"topLines", 4},      {"bottomLines", 5}};
        animation->matchRule = attributes.keyword("charMatchRule", kRules, -1);
        if (animation->matchRule < 0) {
            ekCritical() << "Invalid character match rule " << attributes.text("charMatchRule");
            animation->matchRule = 0;
        }
    }
    // An invalid rule has become 0 by now, which is PeriodicIndex, so its index attributes are
    // read as well.
    if (animation->matchRule == SEkStoryboardCharAnimation::PeriodicIndex) {
        animation->firstIndex = attributes.nonNegative("firstIndex");
        animation->period = std::max(1, attributes.integer("period"));
        // Keeps firstIndex within 0 to period - 1, so the period must be final before this:
        // firstIndex 5 with period 3 becomes 2, and a period of 0 or less becomes 1 and forces
        // firstIndex to 0.
        animation->firstIndex = std::min(animation->firstIndex, animation->period - 1);
    }
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement &&
            CEkLatin1String("charAnimation") == reader.name())
            break;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("effect") != reader.name()) {
            reader.skipCurrentElement();
            continue;
        }
        // The variables ride on the effect element itself.
        const CEkXmlStreamAttributes effectAttributes = reader.attributes();
        // The effect gets a plain pointer to the effect types; the parse context goes on owning
        // them.
        auto effect = std::make_unique<SEkStoryboardEffectInfo>(context->effectTypes.get());
        EkParseStoryboardEffectElement(effect.get(), reader, duration, CEkString(), CEkString());
        // Unknown effects are dropped without a message here, whereas a known effect that is not a
        // transform is logged. Either way the unique_ptr frees it and the loop goes on with the
        // next element.
        if (effect->isUnknownEffect())
            continue;
        if (!EkIsStoryboardTransformEffect(*effect)) {
            ekCritical("Only transform effect is allowed!");
            continue;
        }
        // Runs on accepted effects only, with the attributes copied before the element was parsed,
        // since parsing may move the reader on.
        readCharTransformVariables(effect.get(), Attributes(effectAttributes));
        animation->effects.push_back(std::move(effect));
    }
}
