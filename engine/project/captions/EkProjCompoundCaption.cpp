/*
 * Runs a group of captions as one object. Each item keeps its description in its own effect
 * instance, while placement and opacity are written alike to all items and read back from the
 * first. Placement lengths are stored in scene units and exchanged with callers in timeline pixels
 * through m_scaleFactor, which stays 1 until updateScaleFactor finds a usable scene and
 * resolution. A change of text or font measures that item again and then refits the constrained
 * items to the compound box, because one item's size can move the others. Corner queries send a
 * box through its transforms and scale the result to pixels last.
 */
#include "engine/project/captions/EkProjCompoundCaption.h"

#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkCaptionTextMeasure.h"

#include <algorithm>

namespace {

const SEkColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Gives refused queries the same four-point shape as a real result, so callers can index the
// corners either way.
void fourOrigins(std::vector<CEkPointF>* vertices)
{
    vertices->assign(4, CEkPointF(0.0f, 0.0f));
}

float plainValue(const SEkCompoundCaptionItem& item, const char* name)
{
    return float(item.instance->getFloatVal(name));
}

} // namespace

// The text lives in the instance and is read afresh on each call, so a string held across a store
// is out of date. Without an instance it is empty.
CEkString SEkCompoundCaptionItem::description() const
{
    return instance ? instance->getStringVal(EkCaptionParam::DescriptionString) : CEkString();
}

// Const because the item itself does not change, only the instance it refers to. Without an
// instance nothing is stored.
void SEkCompoundCaptionItem::storeDescription(const CEkString& text) const
{
    if (instance)
        instance->setStringVal(EkCaptionParam::DescriptionString, text);
}

SEkRect EkCompoundCaptionItemBox(const SEkCompoundCaptionItem& item, int boxType)
{
    switch (boxType) {
    case CEkProjCompoundCaption::TextBox:
        return item.textBox;
    case CEkProjCompoundCaption::TextFrameBox:
        return item.textFrame;
    case CEkProjCompoundCaption::FrameBox:
        return item.frame;
    case CEkProjCompoundCaption::LayoutBox:
        return item.layoutBox;
    default:
        return SEkRect();
    }
}

CEkProjCompoundCaption::CEkProjCompoundCaption(CEkAppFxInstance* instance,
                                               const CEkString& packageId,
                                               const CEkString& packageDirectory,
                                               const CEkString& frameBounding)
    : m_packageId(packageId), m_packageDirectory(packageDirectory), m_instance(instance)
{
    // m_frameBounding is set only after all four expressions compile, so getCompoundBox can test
    // the string alone before evaluating them.
    if (!frameBounding.isEmpty() &&
        EkCompileExpressionList(CEkStringRef(&frameBounding), 4, m_frameBoundingExpressions))
        m_frameBounding = frameBounding;
}

// The sign is tested before the cast to size_t, which would turn -1 into a huge index. The pointer
// goes into the vector and lasts only until the items are resized.
const SEkCompoundCaptionItem* CEkProjCompoundCaption::getItem(int index) const
{
    return index >= 0 && index < getCaptionCount() ? &m_items[size_t(index)] : nullptr;
}

SEkCompoundCaptionItem* CEkProjCompoundCaption::item(int index)
{
    return index >= 0 && index < getCaptionCount() ? &m_items[size_t(index)] : nullptr;
}

CEkString CEkProjCompoundCaption::getText(int index) const
{
    const SEkCompoundCaptionItem* found = getItem(index);
    return found ? found->text : CEkString();
}

// Setting the same text succeeds at once and skips the measuring. False means only that the index
// is out of range.
bool CEkProjCompoundCaption::setText(int index, const CEkString& text)
{
    SEkCompoundCaptionItem* found = item(index);
    if (!found)
        return false;
    if (found->text == text)
        return true;
    found->text = text;
    // The layout comes first because it may rewrite this item's description through the
    // constraints. The description is read after it, so the new source text is added to that
    // result instead of overwriting it.
    relayout(found);
    found->storeDescription(EkCaptionDescSetSource(found->description(), text));
    return true;
}

CEkString CEkProjCompoundCaption::getFontFamily(int index) const
{
    const SEkCompoundCaptionItem* found = getItem(index);
    return found ? found->layout.fontFamily : CEkString();
}

bool CEkProjCompoundCaption::setFontFamily(int index, const CEkString& family)
{
    SEkCompoundCaptionItem* found = item(index);
    if (!found)
        return false;
    if (found->layout.fontFamily == family)
        return true;
    // The family has to be in the layout before relayout, since measuring reads the font from
    // there. The bit marks the choice as the user's.
    found->layout.fontFamily = family;
    found->modificationBits |= SEkCompoundCaptionItem::FontFamilyBit;
    relayout(found);
    found->storeDescription(EkCaptionDescSetFontFamily(found->description(), family));
    return true;
}

// The colour has no field in the item; it is read from the description, so it also reflects a
// colour that came with the style.
SEkColor CEkProjCompoundCaption::getTextColor(int index) const
{
    const SEkCompoundCaptionItem* found = getItem(index);
    return found ? EkCaptionDescGetTextColor(found->description()) : kWhite;
}

bool CEkProjCompoundCaption::setTextColor(int index, const SEkColor& color)
{
    SEkCompoundCaptionItem* found = item(index);
    if (!found)
        return false;
    // Colour does not alter the measured boxes, so no relayout is needed.
    found->storeDescription(EkCaptionDescSetColor(found->description(), color));
    found->modificationBits |= SEkCompoundCaptionItem::TextColorBit;
    return true;
}

float CEkProjCompoundCaption::getOpacity() const
{
    return m_items.empty() ? 0.0f : plainValue(m_items.front(), EkCaptionParam::TrackOpacity);
}

// Writes the same absolute value to every item, so any difference between them in that parameter
// is lost. This is what lets the getters ask the first item alone.
void CEkProjCompoundCaption::forEachItem(const char* name, float value)
{
    for (const SEkCompoundCaptionItem& each : m_items)
        each.instance->setFloatVal(name, value);
}

void CEkProjCompoundCaption::setOpacity(float opacity)
{
    forEachItem(EkCaptionParam::TrackOpacity, opacity);
}

CEkPointF CEkProjCompoundCaption::getAnchorPoint() const
{
    if (m_items.empty())
        return CEkPointF(0.0f, 0.0f);
    return CEkPointF(plainValue(m_items.front(), EkCaptionParam::AnchorX) * m_scaleFactor,
                     plainValue(m_items.front(), EkCaptionParam::AnchorY) * m_scaleFactor);
}

// Pixels become scene units on the way in and are turned back by the getter: 300 at a factor of
// 1.5 is stored as 200 and read as 300.
void CEkProjCompoundCaption::setAnchorPoint(const CEkPointF& point)
{
    forEachItem(EkCaptionParam::AnchorX, point.x / m_scaleFactor);
    forEachItem(EkCaptionParam::AnchorY, point.y / m_scaleFactor);
}

// The stored scene units do not change with the resolution, so a translation of 200 reads as 300
// at factor 1.5 and as 400 at factor 2.
CEkPointF CEkProjCompoundCaption::getCaptionTranslation() const
{
    if (m_items.empty())
        return CEkPointF(0.0f, 0.0f);
    return CEkPointF(plainValue(m_items.front(), EkCaptionParam::TransX) * m_scaleFactor,
                     plainValue(m_items.front(), EkCaptionParam::TransY) * m_scaleFactor);
}

void CEkProjCompoundCaption::setCaptionTranslation(const CEkPointF& point)
{
    forEachItem(EkCaptionParam::TransX, point.x / m_scaleFactor);
    forEachItem(EkCaptionParam::TransY, point.y / m_scaleFactor);
}

float CEkProjCompoundCaption::getRotationZ() const
{
    return m_items.empty() ? 0.0f : plainValue(m_items.front(), EkCaptionParam::RotZ);
}

void CEkProjCompoundCaption::setRotationZ(float degrees)
{
    forEachItem(EkCaptionParam::RotZ, degrees);
}

// An empty group answers with the neutral scale 1, where rotation and opacity answer 0.
float CEkProjCompoundCaption::getScaleX() const
{
    return m_items.empty() ? 1.0f : plainValue(m_items.front(), EkCaptionParam::ScaleX);
}

void CEkProjCompoundCaption::setScaleX(float scale)
{
    forEachItem(EkCaptionParam::ScaleX, scale);
}

float CEkProjCompoundCaption::getScaleY() const
{
    return m_items.empty() ? 1.0f : plainValue(m_items.front(), EkCaptionParam::ScaleY);
}

void CEkProjCompoundCaption::setScaleY(float scale)
{
    forEachItem(EkCaptionParam::ScaleY, scale);
}

void CEkProjCompoundCaption::translateCaption(const CEkPointF& offset)
{
    if (m_items.empty())
        return;
    // Read once before any write, because forEachItem changes the first item too. An offset of 30
    // pixels at factor 1.5 adds 20 scene units.
    const CEkProjCaption::SEkPlacement p = firstPlacement();
    forEachItem(EkCaptionParam::TransX, p.translationX + offset.x / m_scaleFactor);
    forEachItem(EkCaptionParam::TransY, p.translationY + offset.y / m_scaleFactor);
}

void CEkProjCompoundCaption::rotateCaption(float degrees, const CEkPointF& pivot)
{
    rotateOrScale(false, degrees, pivot);
}

void CEkProjCompoundCaption::scaleCaption(float factor, const CEkPointF& pivot)
{
    rotateOrScale(true, factor, pivot);
}

// As a single caption turns or scales about a pivot, with the first item's
// placement standing for the group's.
void CEkProjCompoundCaption::rotateOrScale(bool scaling, float amount, const CEkPointF& pivot)
{
    if (m_items.empty())
        return;
    // The operation not asked for gets its neutral value, factor 1 or 0 degrees, so one mapping
    // serves both.
    const float factor = scaling ? amount : 1.0f;
    const float degrees = scaling ? 0.0f : amount;
    const CEkPointF scenePivot(pivot.x / m_scaleFactor, pivot.y / m_scaleFactor);
    // This copy must be taken before the writes below; reading the first item again after them
    // would apply the change twice.
    const CEkProjCaption::SEkPlacement p = firstPlacement();
    const CEkPointF m =
        EkMapPointBetweenPlacements(p.anchorX, p.anchorY, p.scaleX, p.scaleY, p.translationX,
                                    p.translationY, p.rotation, scenePivot, factor, degrees);
    if (scaling) {
        forEachItem(EkCaptionParam::ScaleX, p.scaleX * factor);
        forEachItem(EkCaptionParam::ScaleY, p.scaleY * factor);
    }
    else {
        forEachItem(EkCaptionParam::RotZ, p.rotation + degrees);
    }
    // Moves the group back by the distance the pivot travelled, m being where it lands. With no
    // translation, scale 1 and the anchor at 0, doubling about x = 100 sends the pivot to 200, so
    // the translation becomes 0 + 100 - 200 = -100 and the pivot stays at 100.
    forEachItem(EkCaptionParam::TransX, p.translationX + scenePivot.x - m.x);
    forEachItem(EkCaptionParam::TransY, p.translationY + scenePivot.y - m.y);
}

// Needs at least one item, since front() on an empty vector is undefined; the callers test for
// that first.
CEkProjCaption::SEkPlacement CEkProjCompoundCaption::firstPlacement() const
{
    const SEkCompoundCaptionItem& first = m_items.front();
    CEkProjCaption::SEkPlacement p;
    p.anchorX = plainValue(first, EkCaptionParam::AnchorX);
    p.anchorY = plainValue(first, EkCaptionParam::AnchorY);
    p.scaleX = plainValue(first, EkCaptionParam::ScaleX);
    p.scaleY = plainValue(first, EkCaptionParam::ScaleY);
    p.rotation = plainValue(first, EkCaptionParam::RotZ);
    p.translationX = plainValue(first, EkCaptionParam::TransX);
    p.translationY = plainValue(first, EkCaptionParam::TransY);
    return p;
}

// Shared end of both corner queries. The content transform places the box within the scene, the
// placement moves the whole group, and the scale factor then turns scene units into pixels. The
// vertices pointer must not be null, which both callers check.
void CEkProjCompoundCaption::mapBoxVertices(const SEkRect& box, const CEkTransform& content,
                                            const CEkProjCaption::SEkPlacement* placement,
                                            std::vector<CEkPointF>* vertices) const
{
    // The first item's instance supplies the group's placement, so without it there is nothing to
    // map with.
    if (m_items.empty() || !m_items.front().instance) {
        fourOrigins(vertices);
        return;
    }
    const CEkTransform transform =
        content * EkCaptionPlacementTransform(placement ? *placement : firstPlacement());
    vertices->clear();
    for (const CEkPointF& corner :
         {CEkPointF(box.left, box.top), CEkPointF(box.left, box.bottom),
          CEkPointF(box.right, box.bottom), CEkPointF(box.right, box.top)}) {
        const CEkPointF mapped = transform.map(corner);
        vertices->push_back(CEkPointF(mapped.x * m_scaleFactor, mapped.y * m_scaleFactor));
    }
}

void CEkProjCompoundCaption::getCaptionBoundingVertices(
    int index, int boxType, const CEkProjCaption::SEkPlacement* placement,
    std::vector<CEkPointF>* vertices) const
{
    // A null output is ignored, whereas a bad index or box type still fills the output with four
    // origins.
    if (!vertices)
        return;
    const SEkCompoundCaptionItem* found = getItem(index);
    if (!found || boxType < TextBox || boxType > LayoutBox) {
        fourOrigins(vertices);
        return;
    }
    // An item's box is held before its own text transform, so that transform is passed along here.
    mapBoxVertices(EkCompoundCaptionItemBox(*found, boxType), found->layout.textTransform,
                   placement, vertices);
}

void CEkProjCompoundCaption::getCompoundBoundingVertices(
    int boxType, const CEkProjCaption::SEkPlacement* placement,
    std::vector<CEkPointF>* vertices) const
{
    if (!vertices)
        return;
    if (boxType < TextBox || boxType > LayoutBox) {
        fourOrigins(vertices);
        return;
    }
    // The compound box is mapped through the items' own transforms already.
    mapBoxVertices(getCompoundBox(boxType), CEkTransform(), placement, vertices);
}

// Unites the items' boxes after each has gone through its own text transform, as boxes are
// comparable only in the shared scene space. A frame bounding replaces the union for the frame
// box.
SEkRect CEkProjCompoundCaption::getCompoundBox(int boxType) const
{
    if (boxType == FrameBox && !m_frameBounding.isEmpty()) {
        // Asks for the text box, which skips this branch, so the recursion ends after one step.
        const SEkRect box = getCompoundBox(TextBox);
        float edges[4];
        for (int i = 0; i < 4; ++i)
            edges[i] = EkEvaluateCaptionConstraint(m_frameBoundingExpressions[i], box, box);
        // The expressions give left, right, bottom and top in that order, which is not the order
        // the rectangle is filled in, hence the indices 0, 3, 1, 2.
        return SEkRect{edges[0], edges[3], edges[1], edges[2]};
    }
    SEkRect united;
    bool first = true;
    for (const SEkCompoundCaptionItem& each : m_items) {
        const SEkRect box =
            EkCompoundCaptionItemBox(each, boxType).mapped(each.layout.textTransform);
        // The first box seeds the union. Starting from an all-zero rectangle would drag the origin
        // in: items spanning 100 to 200 and 150 to 300 would unite to 0 to 300 instead of 100 to
        // 300.
        if (first) {
            united = box;
            first = false;
            continue;
        }
        united.left = std::min(united.left, box.left);
        united.right = std::max(united.right, box.right);
        // The vertical axis points up, so the lowest bottom and the highest top bound the union.
        united.bottom = std::min(united.bottom, box.bottom);
        united.top = std::max(united.top, box.top);
    }
    return united;
}

void CEkProjCompoundCaption::layoutItem(SEkCompoundCaptionItem* item)
{
    // A frame caption is measured inside the frame its layout gives, and its frames are copied
    // from there. The measuring call returns the layout box and fills the text box through its
    // last argument.
    if (item->layout.frameCaption) {
        item->layoutBox = EkMeasureFrameCaptionText(
            item->text, item->layout, item->layout.textFrame, item->outlineMargin, &item->textBox);
        item->textFrame = item->layout.textFrame;
        item->frame = item->layout.frame;
        return;
    }
    item->layoutBox =
        EkMeasureCaptionText(item->text, item->layout, item->outlineMargin, &item->textBox);
    // A caption without a frame uses its text box for both frames, so each box type has an answer.
    item->textFrame = item->frame = item->textBox;
}

// Only the changed item is measured again, but the constraints of the whole group are refitted,
// since its new size may change the compound box.
void CEkProjCompoundCaption::relayout(SEkCompoundCaptionItem* item)
{
    layoutItem(item);
    rebuildDescription();
}

void CEkProjCompoundCaption::rebuildDescription()
{
    const bool constrained =
        std::any_of(m_items.begin(), m_items.end(),
                    [](const SEkCompoundCaptionItem& each) { return each.layout.hasConstraint; });
    if (!constrained)
        return;
    // Taken once before the loop. Storing descriptions leaves the measured boxes alone, so the
    // result does not depend on the order of the items.
    const SEkRect compound = getCompoundBox(TextBox);
    for (const SEkCompoundCaptionItem& each : m_items) {
        if (!each.layout.hasConstraint)
            continue;
        // The item's layout chooses which of its boxes is fitted; the compound side is the union
        // of text boxes in either case.
        const SEkRect& box = each.layout.useTypographicConstraint ? each.layoutBox : each.textBox;
        each.storeDescription(EkApplyCaptionConstraint(each.description(), box, compound));
    }
}

void CEkProjCompoundCaption::setDuration(int64_t duration)
{
    // Clamped while still 64 bits wide, before the narrowing cast. A duration of 0 becomes 1 ms,
    // and 3,000,000,000 ms is cut to 2,147,483,647 instead of wrapping to a negative number.
    const int32_t ms =
        int32_t(std::clamp<int64_t>(EkMicrosecondsToMilliseconds(duration), 1, INT32_MAX));
    for (const SEkCompoundCaptionItem& each : m_items)
        each.storeDescription(EkCaptionDescSetDuration(each.description(), ms));
}

void CEkProjCompoundCaption::updateScaleFactor(const SEkVideoResolution& resolution)
{
    // Reset first, so each early return below leaves the factor at 1 and not at a value from an
    // earlier resolution. It also keeps the divisions by the factor defined in those cases.
    m_scaleFactor = 1.0f;
    if (m_items.empty())
        return;
    const SEkCaptionLayoutInfo& layout = m_items.front().layout;
    // Rejects empty sizes and a pixel aspect ratio with a zero denominator before the scale is
    // computed.
    if (layout.sceneWidth <= 0 || layout.sceneHeight <= 0 || resolution.imageWidth == 0 ||
        resolution.imageHeight == 0 || resolution.imagePAR.den == 0)
        return;
    float sx = 1.0f;
    float sy = 1.0f;
    EkComputeFillModeScale(layout.sceneWidth, layout.sceneHeight, 0, int(resolution.imageWidth),
                           int(resolution.imageHeight), resolution.imagePAR, &sx, &sy);
    // One factor serves both axes, so horizontal lengths are converted with the vertical scale
    // too.
    m_scaleFactor = sy;
}
