/*
 * Replaces the style of a project caption: loads and checks the new description, swaps it into the
 * caption's effect instance, then brings the caption's members and placement into line with it.
 * Edits made by the user, tracked as flags, are written into the new description while the members
 * still hold the old values; only afterwards are the members read back from it. That order is the
 * backbone of applyStyleDescription. The remaining helpers scale, reset or shift placement
 * parameters, with or without keyframes, and splice a renderer package's fragment into the
 * description.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkFont.h"
#include "engine/project/captions/EkCaptionPackages.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkCaptionRewriter.h"
#include "engine/project/captions/EkProjCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <cmath>

namespace {

CEkString number(double value)
{
    return CEkString::number(value, 'g', 6);
}

CEkString styleFlagText(bool value)
{
    return CEkString(value ? "1" : "0");
}

// The parameters a position-sensitive description places itself.
const char* const kPlacementParams[] = {EkCaptionParam::EnableScaleFactor,
                                        EkCaptionParam::ScaleFactor,
                                        EkCaptionParam::ScaleX,
                                        EkCaptionParam::ScaleY,
                                        EkCaptionParam::RotZ,
                                        EkCaptionParam::TransX,
                                        EkCaptionParam::TransY};

// Midpoint of opposite edges, so it does not depend on which way the vertical axis runs: left -100
// and right 300 give x = 100.
CEkPointF centreOf(const SEkRect& box)
{
    return CEkPointF((box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f);
}

} // namespace

// Entry point for single captions. A modular caption is refused with a log message, a caption
// without an instance silently.
bool CEkProjCaption::applyCaptionStyle(const CEkString& styleId, bool keepModifications)
{
    if (m_modular) {
        ekCritical("You can't apply caption style to a modular caption!");
        return false;
    }
    if (!m_instance)
        return false;
    return applyCaptionStyleInternal(styleId, keepModifications);
}

// Both refusals come before applyStyleDescription, so a bad id or an unreadable package leaves the
// caption's current style in place.
bool CEkProjCaption::applyCaptionStyleInternal(const CEkString& styleId, bool keepModifications)
{
    CEkString loaded;
    CEkString directory;
    int32_t kind = PackageStyle;
    if (!loadStyleDescription(styleId, &loaded, &directory, &kind)) {
        ekCritical("Invalid caption style package id %s", styleId.toUtf8().constData());
        return false;
    }
    // For package styles the rewrite is run for its report, which decides whether the description
    // is accepted. Other kinds skip this check and are stored with an empty style id.
    if (kind == PackageStyle) {
        SEkCaptionRewriteReport report;
        EkRewriteCaptionDescription(loaded, true, nullptr, &report);
        if (!EkCheckCaptionPackageRead(report, styleId))
            return false;
    }
    return applyStyleDescription(kind, kind == PackageStyle ? styleId : CEkString(), loaded,
                                 directory, keepModifications);
}

// Collects the text track attributes whose flag is set, with values from the current members. It
// must run before m_layout is re-read from the new style, or it would return the new style's
// values instead of the user's.
CEkStringHashMap CEkProjCaption::keptAttributes(const CEkString& newDescription) const
{
    CEkStringHashMap map;
    if (hasFlag(VerticalLayoutBit))
        map["verticalLayout"] = styleFlagText(m_layout.verticalLayout);
    if (hasFlag(TextAlignmentBit)) {
        // The old layout decides which member holds the user's alignment, and the new description
        // decides which attribute receives it. Going from a locked frame caption to a plain one
        // therefore reads innerTextAlign and writes textAlign.
        const bool locked = m_layout.lockTextAlign && m_layout.frameCaption;
        const int alignment = locked ? m_layout.innerTextAlign : m_layout.textAlign;
        const CEkStringHashMap track =
            EkParseXmlAttributes(EkExtractXmlTag(newDescription, "textTrack"),
                                 CEkStringHashSet{"frameCaption", "lockTextAlign"});
        const auto flag = [&track](const char* name) {
            const auto found = track.find(name);
            return found != track.end() && EkStringToBool(found->second);
        };
        const bool newLocked = flag("frameCaption") && flag("lockTextAlign");
        map[newLocked ? "innerTextAlign" : "textAlign"] = EkTextAlignToString(alignment);
    }
    // The layout keeps the weight on Qt's scale while the attribute takes the CSS scale, hence the
    // conversion.
    if (hasFlag(BoldBit))
        map["weight"] = CEkString::number(EkQtWeightToCssWeight(m_layout.weight));
    if (hasFlag(ItalicBit))
        map["italic"] = styleFlagText(m_layout.italic);
    if (hasFlag(UnderlineBit))
        map["underline"] = styleFlagText(m_layout.underline);
    if (hasFlag(LetterSpacingTypeBit))
        map["letterSpacingType"] = EkLetterSpacingTypeToString(m_layout.letterSpacingType);
    if (hasFlag(LetterSpacingBit))
        map["letterSpacing"] = number(m_layout.letterSpacing);
    if (hasFlag(LineSpacingBit))
        map["lineSpacing"] = number(m_layout.lineSpacing);
    if (hasFlag(TextColorBit))
        map["color"] = EkColorToString(m_textColor);
    if (hasFlag(BackgroundColorBit))
        map["backgroundColor"] = EkColorToString(m_backgroundColor);
    if (hasFlag(BackgroundRadiusBit))
        map["backgroundRadius"] = number(m_backgroundRadius);
    if (hasFlag(FontFamilyBit))
        map["fontFamily"] = m_layout.fontFamily;
    if (hasFlag(SecondaryColorBit))
        map["secondaryColor"] = EkColorToString(m_secondaryColor);
    // The font size travels under the attribute name height.
    if (hasFlag(FontSizeBit))
        map["height"] = number(m_layout.fontSize);
    return map;
}

// Swaps in the new description in a fixed order: measure the old state, store the new text, write
// kept edits into it, add the renderer, re-read the members, then correct scale and placement.
// keepModifications governs the kept edits only; the scale and placement corrections look at the
// flags whatever its value.
bool CEkProjCaption::applyStyleDescription(int32_t styleKind, const CEkString& styleId,
                                           const CEkString& newDescription,
                                           const CEkString& directory, bool keepModifications)
{
    if (!m_instance)
        return false;
    const bool keep = keepModifications;
    SEkRect oldBox;
    const float oldScaleFactor = m_scaleFactor;
    // The old box has to be measured before the description changes, since recentre needs it
    // afterwards. Both measurements set m_keyframeTime to -1 and then restore it, so the two boxes
    // are taken under the same setting.
    if (!m_panoramic && hasFlag(PlacementBit)) {
        const int64_t keyframeTime = std::exchange(m_keyframeTime, -1);
        oldBox = getBoundingRect(BoundingBox);
        m_keyframeTime = keyframeTime;
    }
    // Remembers how tall the text looks, as font size times vertical scale; 40 at scale 1.5 gives
    // 60. The absolute value keeps a mirrored caption positive. Frame captions and a zero font
    // size leave the earlier reference standing.
    if (!m_layout.frameCaption && m_layout.fontSize != 0.0f)
        m_referenceVisualHeight =
            m_layout.fontSize * std::fabs(float(m_instance->getFloatVal(EkCaptionParam::ScaleY)));

    // The caption's own text and duration replace those that came with the style.
    CEkString working =
        EkCaptionDescSetDuration(EkCaptionDescSetSource(newDescription, m_text), getDurationMs());
    storeDescription(working);
    m_instance->setStringVal(EkCaptionParam::ResourceDir, directory);
    if (keep) {
        const CEkStringHashMap map = keptAttributes(working);
        if (!map.empty())
            storeDescription(EkCaptionDescSetTextTrackAttributes(working, map));
        // One changed outline or shadow property is enough to write the whole group. The members
        // still hold the old values here, because readDecorationsFromDescription runs later.
        if (hasFlag(DrawOutlineBit) || hasFlag(OutlineColorBit) || hasFlag(OutlineWidthBit))
            writeOutline();
        if (hasFlag(DrawShadowBit) || hasFlag(ShadowColorBit) || hasFlag(ShadowOffsetBit) ||
            hasFlag(ShadowFeatherBit))
            writeShadow();
        // Picks up what the steps above stored in the instance; carrying on with the earlier
        // string would drop those edits.
        working = description();
    }
    // The new description replaced the old one whole, so the chosen renderer has to be put in
    // again. ResourceDir must already be set, because the renderer step branches on whether it is
    // empty.
    if (!m_modular && !m_packageIds[RendererPackage].isEmpty()) {
        working = applyCaptionRendererInternal(working, directory, m_packageIds[RendererPackage]);
        storeDescription(working);
    }
    // Font size and padding ratio are still the old ones here and must be used before
    // EkReadCaptionLayoutInfo overwrites m_layout.
    if (keep && hasFlag(FontSizeBit))
        working = EkCaptionDescSetHeight(working, m_layout.fontSize);
    if (keep && hasFlag(PaddingRatioBit))
        working = EkCaptionDescSetPaddingFontSizeRatio(working, m_layout.paddingFontSizeRatio);

    EkReadCaptionLayoutInfo(working, m_layout);
    const auto& render = m_layout.complexRender;
    // A renderer that adjusts colour gets its base colour written into the description, and
    // m_textColor keeps its value, unless a kept user colour takes precedence. Otherwise the
    // member follows the description.
    if ((keep && hasFlag(TextColorBit)) || !render || !render->adjustColor) {
        m_textColor = EkCaptionDescGetTextColor(working);
    }
    else {
        working = EkCaptionDescSetColor(working, render->baseColor);
        storeDescription(working);
    }
    if ((hasFlag(FontSizeBit) || hasFlag(ScaleBit)) && !m_layout.frameCaption &&
        m_referenceVisualHeight != 0.0f && !m_panoramic) {
        const float visualHeight =
            m_layout.fontSize * std::fabs(float(m_instance->getFloatVal(EkCaptionParam::ScaleY)));
        // Restores the apparent height when it moved by more than half a unit. With a reference of
        // 60, a new size of 50 at scale 1.5 gives 75, so the ratio is 0.8, the scale becomes 1.2
        // and 50 * 1.2 is 60 again. Scaling X by the same ratio keeps the proportions, and the
        // sign of a mirrored scale survives.
        if (std::fabs(visualHeight - m_referenceVisualHeight) > 0.5f) {
            const double ratio = double(m_referenceVisualHeight) / double(visualHeight);
            const auto scaled = [ratio](double value) { return value * ratio; };
            mapFloatParam(EkCaptionParam::ScaleX, scaled);
            mapFloatParam(EkCaptionParam::ScaleY, scaled);
        }
    }
    // Clearing the string when its four expressions do not compile lets a non-empty string stand
    // for usable expressions.
    if (!m_layout.frameBounding.isEmpty() &&
        !EkCompileExpressionList(CEkStringRef(&m_layout.frameBounding), 4,
                                 m_layout.frameBoundingExpressions))
        m_layout.frameBounding = CEkString();
    // Kept decorations come back unchanged through the description they were written to, and the
    // rest take the new style's values.
    readDecorationsFromDescription(working);
    // The scale factor and layout are refreshed before the placement step, as recentre measures
    // the new box and divides by the new factor.
    computeScaleFactor();
    invalidateLayout();
    if (!m_panoramic) {
        // A position-sensitive style discards the user's placement; any other style keeps it and
        // is only shifted. The condition for recentre matches the one under which oldBox was
        // measured.
        if (m_layout.posSensitive)
            resetPlacement();
        else if (hasFlag(PlacementBit))
            recentre(oldBox, oldScaleFactor);
    }
    updateCaptionScaleFactor();
    m_styleKind = styleKind;
    m_styleId = styleId;
    return true;
}

void CEkProjCaption::readDecorationsFromDescription(const CEkString& text)
{
    m_secondaryColor = EkCaptionDescGetSecondaryColor(text);
    m_backgroundColor = EkCaptionDescGetBackgroundColor(text);
    m_backgroundRadius = EkCaptionDescGetBackgroundRadius(text);
    EkCaptionDescGetOutline(text, &m_drawOutline, &m_outlineColor, &m_outlineWidth);
    EkCaptionDescGetShadow(text, &m_drawShadow, &m_shadowColor, &m_shadowOffset.x,
                           &m_shadowOffset.y, &m_shadowFeather);
}

// Applies f to a parameter whether or not it is animated. With keyframes each value is changed and
// its time kept, so adding 20 to keys of 10 and 30 gives 30 and 50 and the motion keeps its shape.
template <typename F>
void CEkProjCaption::mapFloatParam(const char* name, F f)
{
    if (!m_instance->hasKeyframe(name)) {
        m_instance->setFloatVal(name, f(m_instance->getFloatVal(name)));
        return;
    }
    EkFxKeyframeList keyframes;
    m_instance->getKeyframes(name, &keyframes);
    for (auto& key : keyframes)
        key.second = SEkFxParamVal::fromFloat(f(key.second.floatValue()));
    m_instance->copyKeyframesFrom(name, std::move(keyframes));
}

// All listed parameters lose their keyframes, but only scale, rotation and translation get neutral
// values; the two scale factor parameters keep their plain values.
void CEkProjCaption::resetPlacement()
{
    for (const char* name : kPlacementParams)
        m_instance->removeAllKeyframes(name);
    m_instance->setFloatVal(EkCaptionParam::ScaleX, 1.0);
    m_instance->setFloatVal(EkCaptionParam::ScaleY, 1.0);
    m_instance->setFloatVal(EkCaptionParam::RotZ, 0.0);
    m_instance->setFloatVal(EkCaptionParam::TransX, 0.0);
    m_instance->setFloatVal(EkCaptionParam::TransY, 0.0);
}

// The box keeps its centre on the frame through a change of style and of
// scale factor.
void CEkProjCaption::recentre(const SEkRect& oldBox, float oldScaleFactor)
{
    const int64_t keyframeTime = std::exchange(m_keyframeTime, -1);
    const SEkRect newBox = getBoundingRect(BoundingBox);
    m_keyframeTime = keyframeTime;
    const CEkPointF oldCentre = centreOf(oldBox);
    const CEkPointF newCentre = centreOf(newBox);
    // Centres are compared in scaled units and the difference is turned back into units of the new
    // factor. An old centre of 100 at factor 2 and a new one of 60 at 2.5 give (200 - 150) / 2.5 =
    // 20, and (60 + 20) * 2.5 is the old 200.
    const double dx = (oldCentre.x * oldScaleFactor - newCentre.x * m_scaleFactor) / m_scaleFactor;
    const double dy = (oldCentre.y * oldScaleFactor - newCentre.y * m_scaleFactor) / m_scaleFactor;
    mapFloatParam(EkCaptionParam::TransX, [dx](double value) { return value + dx; });
    mapFloatParam(EkCaptionParam::TransY, [dy](double value) { return value + dy; });
}

// Returns the description with the renderer's fragment in place, or the text unchanged when the
// package cannot be loaded or its report is refused.
CEkString CEkProjCaption::applyCaptionRendererInternal(const CEkString& text,
                                                       const CEkString& /*directory*/,
                                                       const CEkString& rendererId)
{
    SEkCaptionPackageDescription renderer;
    if (!loadPackageDescription(rendererId, 9, &renderer)) {
        ekCritical("Invalid caption renderer package id %s", rendererId.toUtf8().constData());
        return text;
    }
    CEkString prefix;
    // An instance has one resource directory. If it is free the renderer takes it and its paths
    // need no prefix; if the style holds it, the renderer's files are reached by a relative prefix
    // instead.
    if (m_instance->getStringVal(EkCaptionParam::ResourceDir).isEmpty())
        m_instance->setStringVal(EkCaptionParam::ResourceDir, renderer.directory);
    else
        prefix =
            CEkString("../../") + EkRelativePackageDir(renderer.directory, getPackageRootDir());
    CEkString fragment = renderer.description;
    SEkCaptionRewriteReport report;
    // The fragment is rewritten when its paths need a prefix or it has a reference font height.
    // The other branch runs for the report, so the check below has one to judge on either path.
    if (!prefix.isEmpty() || renderer.referenceFontHeight > 0)
        fragment =
            EkRewriteRendererFragment(fragment, prefix, renderer.referenceFontHeight, &report);
    else
        EkRewriteCaptionDescription(fragment, false, nullptr, &report);
    if (!EkCheckCaptionPackageRead(report, rendererId))
        return text;
    return EkReplaceComplexRender(text, fragment);
}
