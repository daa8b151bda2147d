/*
 * Setters convert lengths from the caller's units to stored units by dividing by m_scaleFactor, so
 * that factor must not be zero; getters multiply it back. A typical setter marks its flag, updates
 * the cached member, rewrites the description through storeDescription and, where the text's
 * geometry may change, calls invalidateLayout. Outline and shadow differ: their members are
 * written together as one group. Once the caption has no instance, the public setters return
 * without touching anything.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkFont.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/captions/EkProjCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <algorithm>

namespace {

CEkString flagText(bool value)
{
    return CEkString(value ? "1" : "0");
}

// Both flags have to be set. The alignment getters and setTextAlignment share this test, so
// reading and writing pick the same field.
bool lockedFrameCaption(const SEkCaptionLayoutInfo& layout)
{
    return layout.lockTextAlign && layout.frameCaption;
}

} // namespace

float CEkProjCaption::getFontSize() const
{
    // Zero stands for "no planar size" here. Otherwise a stored size of 40 at a scale factor of
    // 1.5 reads as 60.
    if (!m_instance || m_panoramic)
        return 0.0f;
    return m_layout.fontSize * m_scaleFactor;
}

float CEkProjCaption::getLetterSpacing() const
{
    // Only type 1 holds a length that follows the scale factor; the number of another type is
    // returned as stored. setLetterSpacing divides under the same condition, so the two must
    // change together.
    return m_layout.letterSpacingType == 1 ? m_layout.letterSpacing * m_scaleFactor
                                           : m_layout.letterSpacing;
}

CEkPointF CEkProjCaption::getShadowOffset() const
{
    return CEkPointF(m_shadowOffset.x * m_scaleFactor, m_shadowOffset.y * m_scaleFactor);
}

int CEkProjCaption::getTextAlignment() const
{
    return lockedFrameCaption(m_layout) ? m_layout.innerTextAlign : m_layout.textAlign;
}

int CEkProjCaption::getVerticalTextAlignment() const
{
    // A locked frame caption does not report its stored vertical alignment: the call is logged and
    // answered with a fixed value.
    if (lockedFrameCaption(m_layout)) {
        ekCritical("text vertical alignment is invalid");
        return 5;
    }
    return m_layout.textVertAlign;
}

void CEkProjCaption::writeTextTrackAttribute(const CEkString& name, const CEkString& value)
{
    storeDescription(EkCaptionDescSetTextTrackAttribute(description(), name, value));
}

void CEkProjCaption::writeOutline()
{
    // The three values go out in one call, so a setter must update its member before calling this;
    // the other two are resent unchanged.
    storeDescription(
        EkCaptionDescSetOutline(description(), m_drawOutline, m_outlineColor, m_outlineWidth));
}

void CEkProjCaption::writeShadow()
{
    // As with the outline, the members are the source: the whole shadow is rewritten from them
    // even when one value changed.
    storeDescription(EkCaptionDescSetShadow(description(), m_drawShadow, m_shadowColor,
                                            m_shadowOffset.x, m_shadowOffset.y, m_shadowFeather));
}

void CEkProjCaption::setText(const CEkString& text)
{
    if (!m_instance || text == m_text)
        return;
    m_text = text;
    storeDescription(EkCaptionDescSetSource(description(), text));
    invalidateLayout();
}

void CEkProjCaption::setFontFamily(const CEkString& family)
{
    // The comparison comes before the flag here, so repeating the current family leaves the flag
    // as it was. setBold and setItalic mark first.
    if (!m_instance || family == m_layout.fontFamily)
        return;
    markFlag(FontFamilyBit);
    m_layout.fontFamily = family;
    storeDescription(EkCaptionDescSetFontFamily(description(), family));
    invalidateLayout();
}

void CEkProjCaption::setFontSize(float size)
{
    if (!m_instance || m_layout.frameCaption || m_panoramic)
        return;
    markFlag(FontSizeBit);
    // The floor of 1 applies to the stored size. At a scale factor of 2, a request for 60 stores
    // 30, while a request for 1 gives 0.5, is raised to 1 and reads back as 2.
    m_layout.fontSize = std::max(size / m_scaleFactor, 1.0f);
    storeDescription(EkCaptionDescSetHeight(description(), m_layout.fontSize));
    invalidateLayout();
}

void CEkProjCaption::setBold(bool bold)
{
    if (!m_instance)
        return;
    // Marked before the comparison, so the flag records the call even if the weight turns out to
    // be the current one.
    markFlag(BoldBit);
    // The Qt weight passes through the CSS scale and back, so the value compared and stored is one
    // that the conversion pair yields.
    const int weight = EkCssWeightToQtWeight(EkQtWeightToCssWeight(bold ? 75 : 50));
    if (weight == m_layout.weight)
        return;
    m_layout.weight = weight;
    storeDescription(EkCaptionDescSetWeight(description(), weight));
    invalidateLayout();
}

void CEkProjCaption::setItalic(bool italic)
{
    if (!m_instance)
        return;
    markFlag(ItalicBit);
    if (italic == m_layout.italic)
        return;
    m_layout.italic = italic;
    storeDescription(EkCaptionDescSetItalic(description(), italic));
    invalidateLayout();
}

void CEkProjCaption::setUnderline(bool underline)
{
    if (!m_instance)
        return;
    markFlag(UnderlineBit);
    if (underline == m_layout.underline)
        return;
    m_layout.underline = underline;
    writeTextTrackAttribute("underline", flagText(underline));
    invalidateLayout();
}

void CEkProjCaption::setLetterSpacingType(int type)
{
    if (!m_instance)
        return;
    markFlag(LetterSpacingTypeBit);
    if (type == m_layout.letterSpacingType)
        return;
    m_layout.letterSpacingType = type;
    // Kept in a local because it is used twice: stored as the new description, then read for the
    // spacing that goes with the new type.
    const CEkString updated = EkCaptionDescSetLetterSpacingType(description(), type);
    storeDescription(updated);
    // The spacing follows whatever the writer left for the new type.
    m_layout.letterSpacing = EkCaptionDescGetLetterSpacing(updated);
    invalidateLayout();
}

void CEkProjCaption::setLetterSpacing(float spacing)
{
    if (!m_instance)
        return;
    markFlag(LetterSpacingBit);
    // The comparison below needs stored units. At a scale factor of 1.5, a spacing of 6 becomes 4
    // for type 1 and stays 6 for another type.
    const float stored = m_layout.letterSpacingType == 1 ? spacing / m_scaleFactor : spacing;
    if (stored == m_layout.letterSpacing)
        return;
    m_layout.letterSpacing = stored;
    storeDescription(EkCaptionDescSetLetterSpacing(description(), stored));
    invalidateLayout();
}

void CEkProjCaption::setLineSpacing(float spacing)
{
    if (!m_instance)
        return;
    markFlag(LineSpacingBit);
    const float stored = spacing / m_scaleFactor;
    if (stored == m_layout.lineSpacing)
        return;
    m_layout.lineSpacing = stored;
    storeDescription(EkCaptionDescSetLineSpacing(description(), stored));
    invalidateLayout();
}

void CEkProjCaption::setTextColor(const SEkColor& color)
{
    if (!m_instance)
        return;
    markFlag(TextColorBit);
    m_textColor = color;
    // A colour does not move glyphs, so the layout stays valid and no invalidateLayout follows.
    storeDescription(EkCaptionDescSetColor(description(), color));
}

void CEkProjCaption::setTextColor()
{
    if (!m_instance)
        return;
    // The flag and the member are reset before the description is reapplied, so that the reapply
    // runs with the text colour no longer marked as set.
    m_flags &= ~(1u << TextColorBit);
    m_textColor = SEkColor{0, 0, 0, 0};
    reapplyOwnDescription();
}

void CEkProjCaption::setBackgroundColor(const SEkColor& color)
{
    if (!m_instance)
        return;
    markFlag(BackgroundColorBit);
    m_backgroundColor = color;
    storeDescription(EkCaptionDescSetBackgroundColor(description(), color));
}

void CEkProjCaption::setBackgroundRadius(float radius)
{
    if (!m_instance)
        return;
    markFlag(BackgroundRadiusBit);
    // Stored like the other lengths, but the radius shapes only the background, so the text layout
    // is kept.
    const float stored = radius / m_scaleFactor;
    if (stored == m_backgroundRadius)
        return;
    m_backgroundRadius = stored;
    storeDescription(EkCaptionDescSetBackgroundRadius(description(), stored));
}

void CEkProjCaption::setDrawOutline(bool draw)
{
    if (!m_instance)
        return;
    markFlag(DrawOutlineBit);
    if (draw == m_drawOutline)
        return;
    m_drawOutline = draw;
    writeOutline();
    // Switching the outline or changing its width invalidates the layout; changing its colour does
    // not.
    invalidateLayout();
}

void CEkProjCaption::setOutlineColor(const SEkColor& color)
{
    if (!m_instance)
        return;
    markFlag(OutlineColorBit);
    m_outlineColor = color;
    writeOutline();
}

void CEkProjCaption::setOutlineWidth(float width)
{
    if (!m_instance)
        return;
    markFlag(OutlineWidthBit);
    const float stored = width / m_scaleFactor;
    if (stored == m_outlineWidth)
        return;
    m_outlineWidth = stored;
    writeOutline();
    invalidateLayout();
}

void CEkProjCaption::setDrawShadow(bool draw)
{
    if (!m_instance)
        return;
    markFlag(DrawShadowBit);
    if (draw == m_drawShadow)
        return;
    m_drawShadow = draw;
    writeShadow();
}

void CEkProjCaption::setShadowColor(const SEkColor& color)
{
    if (!m_instance)
        return;
    markFlag(ShadowColorBit);
    m_shadowColor = color;
    writeShadow();
}

void CEkProjCaption::setShadowOffset(const CEkPointF& offset)
{
    if (!m_instance)
        return;
    markFlag(ShadowOffsetBit);
    // Both axes are divided by the same factor, the inverse of getShadowOffset.
    m_shadowOffset = CEkPointF(offset.x / m_scaleFactor, offset.y / m_scaleFactor);
    writeShadow();
}

void CEkProjCaption::setShadowFeather(float feather)
{
    if (!m_instance)
        return;
    markFlag(ShadowFeatherBit);
    m_shadowFeather = feather;
    writeShadow();
}

void CEkProjCaption::setTextAlignment(int alignment)
{
    if (!m_instance)
        return;
    markFlag(TextAlignmentBit);
    const bool inner = lockedFrameCaption(m_layout);
    // A reference, so that the comparison and the assignment act on the one field getTextAlignment
    // reads. The matching description writer is chosen below from the same test, which keeps field
    // and description in step.
    int32_t& stored = inner ? m_layout.innerTextAlign : m_layout.textAlign;
    if (alignment == stored)
        return;
    stored = alignment;
    storeDescription(inner ? EkCaptionDescSetInnerTextAlign(description(), alignment)
                           : EkCaptionDescSetTextAlign(description(), alignment));
    invalidateLayout();
}

void CEkProjCaption::setVerticalLayout(bool vertical)
{
    if (!m_instance)
        return;
    markFlag(VerticalLayoutBit);
    if (vertical == m_layout.verticalLayout)
        return;
    m_layout.verticalLayout = vertical;
    writeTextTrackAttribute("verticalLayout", flagText(vertical));
    invalidateLayout();
}
