/*
 * Keeps a caption's measured text, its effect instance's parameters and its scale factor in step,
 * and derives the boxes and corners of the caption from them. A change marks the layout dirty;
 * rebuildDescription measures the text again, either at once or when a box query next needs it.
 * Corner queries then combine the box with the description's own text transform, refreshed just
 * before, and with the placement read from the instance. When a caption applies its own
 * description again, a guard object temporarily marks its attributes as changed and puts the real
 * flags back afterwards.
 */
#include "engine/project/captions/EkProjCaption.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/project/captions/EkCaptionParamNames.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkCaptionConstraintFitting.h"
#include "engine/storyboard/EkCaptionPosterTransform.h"
#include "engine/storyboard/EkCaptionTextMeasure.h"
#include "engine/storyboard/EkCountedRef.h"

#include <algorithm>
#include <cmath>

namespace {

// Bits 0 to 23, one for each ModificationBit up to PaddingRatioBit; a bit added there needs a
// wider mask here.
constexpr uint32_t kAllModificationBits = (1u << 24) - 1;

bool sameFirstSix(const SEkVideoResolution& a, const SEkVideoResolution& b)
{
    // Ratios are compared as stored, so 1/1 and 2/2 count as different. A change in the remaining
    // member alone does not make update() copy the resolution.
    return a.imageWidth == b.imageWidth && a.imageHeight == b.imageHeight &&
           a.imagePAR.num == b.imagePAR.num && a.imagePAR.den == b.imagePAR.den &&
           a.proxyScale.num == b.proxyScale.num && a.proxyScale.den == b.proxyScale.den;
}

} // namespace

CEkTransform EkCaptionPlacementTransform(const CEkProjCaption::SEkPlacement& p)
{
    // The calls stand in the reverse of the order in which they act on a point. With anchor x 10,
    // scale 2, no rotation and translation x 5, the point x = 12 goes to 2, then 4, then 19, while
    // the anchor itself lands on 15.
    CEkTransform t =
        CEkTransform::fromTranslate(p.anchorX + p.translationX, p.anchorY + p.translationY);
    t.rotate(p.rotation);
    t.scale(p.scaleX, p.scaleY);
    t.translate(-p.anchorX, -p.anchorY);
    return t;
}

CEkProjCaption::CEkProjCaption(CEkAppFxInstance* instance, const CEkString& text, bool modular,
                               bool panoramic, int32_t category)
    : m_instance(instance), m_modular(modular), m_panoramic(panoramic), m_category(category),
      m_text(text)
{
    // A null instance is accepted: the caption can still measure its text, but has no parameters
    // to write to.
    if (!m_instance)
        return;
    if (modular)
        m_instance->setBooleanVal(EkCaptionParam::IsModularCaption, true);
    if (panoramic)
        m_instance->setBooleanVal(EkCaptionParam::IsPanoramic, true);
}

// Only stores the size; m_scaleFactor keeps its old value until computeScaleFactor runs.
void CEkProjCaption::update(const SEkVideoResolution& resolution)
{
    if (!sameFirstSix(resolution, m_resolution))
        m_resolution = resolution;
}

CEkString CEkProjCaption::description() const
{
    return m_instance ? m_instance->getStringVal(EkCaptionParam::DescriptionString) : CEkString();
}

void CEkProjCaption::storeDescription(const CEkString& description)
{
    if (m_instance)
        m_instance->setStringVal(EkCaptionParam::DescriptionString, description);
}

void CEkProjCaption::invalidateLayout()
{
    m_layoutDirty = true;
    // For these captions the measured box feeds the description or the content size held by the
    // instance, so waiting for the next box query would leave the instance with outdated values.
    // Other captions are measured lazily.
    if (m_layout.hasConstraint || m_panoramic)
        rebuildDescription();
}

void CEkProjCaption::rebuildDescription()
{
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    const float margin = m_drawOutline ? m_outlineWidth : 0.0f;
    if (m_layout.frameCaption) {
        m_layoutBox =
            EkMeasureFrameCaptionText(m_text, m_layout, m_layout.textFrame, margin, &m_textBox);
        m_frameBox = m_layout.frame;
    }
    else {
        m_layoutBox = EkMeasureCaptionText(m_text, m_layout, margin, &m_textBox);
    }
    // The boxes are up to date by now even without an instance; only the writes below depend on
    // it.
    if (!m_instance)
        return;
    if (m_layout.hasConstraint) {
        const SEkRect& box = m_layout.useTypographicConstraint ? m_layoutBox : m_textBox;
        storeDescription(EkApplyCaptionConstraint(description(), box, box));
    }
    // The content area is a tenth larger than the text box: 200 by 50 gives 220 by 55. Height is
    // top minus bottom because top is the larger value.
    if (m_panoramic) {
        m_instance->setFloatVal(EkCaptionParam::ContentWidth,
                                (m_textBox.right - m_textBox.left) * 1.1);
        m_instance->setFloatVal(EkCaptionParam::ContentHeight,
                                (m_textBox.top - m_textBox.bottom) * 1.1);
    }
}

SEkRect CEkProjCaption::getCaptionBox(int boxType)
{
    // The order of these tests matters: a bounding box with its own expressions is settled before
    // the frame caption cases, and whatever is left over, including TextFrameBox of a caption
    // without a frame, gets the padded text box.
    if (boxType == FrameTextBox)
        return m_layout.frameCaption ? m_layout.textFrame : SEkRect();
    if (boxType == BoundingBox && !m_layout.frameBounding.isEmpty()) {
        // The edges are expressions over the padded text box. Asking for TextBox cannot come back
        // to this branch, so the recursion is one level deep.
        const SEkRect box = getCaptionBox(TextBox);
        float edges[4];
        for (int i = 0; i < 4; ++i)
            edges[i] = EkEvaluateCaptionConstraint(m_layout.frameBoundingExpressions[i], box, box);
        // The expressions are stored in a different order from the members of SEkRect, hence the
        // indices 0, 3, 1, 2.
        return SEkRect{edges[0], edges[3], edges[1], edges[2]};
    }
    if (m_layout.frameCaption) {
        if (boxType == BoundingBox) {
            // m_frameBox is set only by the rebuild, so it must run before the box is read; the
            // text frame below comes straight from the layout.
            rebuildDescription();
            return m_frameBox;
        }
        if (boxType == TextFrameBox)
            return m_layout.textFrame;
    }
    rebuildDescription();
    // Padding grows with the font: a ratio of 0.25 at size 72 gives 18 scene units.
    const float padding = m_layout.paddingFontSizeRatio * m_layout.fontSize;
    return m_textBox.adjusted(-padding, -padding, padding, padding);
}

void CEkProjCaption::getBoundingVertices(int boxType, const SEkPlacement* placement,
                                         std::vector<CEkPointF>* vertices)
{
    if (!vertices)
        return;
    const SEkRect box = getCaptionBox(boxType);
    const CEkPointF corners[4] = {
        {box.left, box.top}, {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}};
    vertices->clear();
    // The frame's text box is returned as it stands, with neither the text transform nor the
    // placement applied.
    if (boxType == FrameTextBox) {
        vertices->assign(std::begin(corners), std::end(corners));
        return;
    }
    // placedTransform reads m_layout.textTransform, so the refresh has to come first, or the
    // corners would follow an earlier description.
    updateContentTransform();
    const CEkTransform transform = placedTransform(placement);
    for (const CEkPointF& corner : corners)
        vertices->push_back(transform.map(corner));
}

CEkTransform CEkProjCaption::placedTransform(const SEkPlacement* placement) const
{
    return m_layout.textTransform *
           EkCaptionPlacementTransform(placement ? *placement : readPlacement());
}

void CEkProjCaption::getBoundingVerticesScaled(int boxType, const SEkPlacement* placement,
                                               std::vector<CEkPointF>* vertices)
{
    getBoundingVertices(boxType, placement, vertices);
    if (!vertices)
        return;
    // Applies to all box types, FrameTextBox included: at a factor of 1.5 the corner (100, -40)
    // becomes (150, -60).
    for (CEkPointF& point : *vertices)
        point = CEkPointF(point.x * m_scaleFactor, point.y * m_scaleFactor);
}

SEkRect CEkProjCaption::getBoundingRect(int boxType)
{
    const SEkRect box = getCaptionBox(boxType);
    if (boxType == FrameTextBox)
        return box;
    updateContentTransform();
    return box.mapped(placedTransform(nullptr));
}

void CEkProjCaption::updateContentTransform()
{
    if (!m_instance)
        return;
    CEkFxArbitraryData* variables = nullptr;
    m_instance->getExprVarCtx(&variables);
    // Has to live until the transform is computed, because the call below works on the raw
    // pointer.
    const CEkCountedRef<CEkFxArbitraryData> held(variables);
    const SEkStoryboardCaptionWindow window{
        double(getDurationMs()), double(m_instance->getIntVal(EkCaptionParam::InDuration)),
        double(m_instance->getIntVal(EkCaptionParam::OutDuration))};
    m_layout.textTransform = EkComputeCaptionPosterTransform(
        description(), &window, static_cast<const CEkExpressionVarCtx*>(variables));
}

// The instance must not be null here or in writeTransform; readPlacement checks it first. A
// negative keyframe time, the initial state, means the plain value, and so does a parameter
// without keyframes.
float CEkProjCaption::readTransform(const char* name) const
{
    if (m_keyframeTime >= 0 && m_instance->hasKeyframe(name))
        return float(m_instance->getFloatValAtTime(name, m_keyframeTime));
    return float(m_instance->getFloatVal(name));
}

void CEkProjCaption::writeTransform(const char* name, float value)
{
    // Unlike reading, writing does not ask whether keyframes exist: with a time set, the value
    // goes to that time.
    if (m_keyframeTime >= 0)
        m_instance->setFloatValAtTime(name, value, m_keyframeTime);
    else
        m_instance->setFloatVal(name, value);
}

CEkProjCaption::SEkPlacement CEkProjCaption::readPlacement() const
{
    SEkPlacement p;
    // The default placement has scale 1 and zeros elsewhere, which leaves points where they are.
    if (!m_instance)
        return p;
    p.anchorX = readTransform(EkCaptionParam::AnchorX);
    p.anchorY = readTransform(EkCaptionParam::AnchorY);
    p.scaleX = readTransform(EkCaptionParam::ScaleX);
    p.scaleY = readTransform(EkCaptionParam::ScaleY);
    p.rotation = readTransform(EkCaptionParam::RotZ);
    p.translationX = readTransform(EkCaptionParam::TransX);
    p.translationY = readTransform(EkCaptionParam::TransY);
    return p;
}

void CEkProjCaption::computeScaleFactor()
{
    // Set first so that each early return below leaves a factor of 1 and not one from an earlier
    // resolution.
    m_scaleFactor = 1.0f;
    if (!m_instance || m_resolution.imageWidth == 0 || m_resolution.imageHeight == 0 ||
        m_resolution.imagePAR.den == 0 || m_resolution.proxyScale.den == 0)
        return;
    // A scene without area cannot be fitted: the factor stays 1.
    if (m_layout.sceneWidth <= 0 || m_layout.sceneHeight <= 0)
        return;
    const CEkString mode = m_instance->getMenuVal(EkCaptionParam::FillMode);
    const int fillMode = mode == CEkString("Letter Box") ? 1 : mode == CEkString("Stretch") ? 2 : 0;
    float sx = 1.0f;
    float sy = 1.0f;
    // Scene into timeline: the factors come out as timeline pixels per scene unit.
    EkComputeFillModeScale(m_layout.sceneWidth, m_layout.sceneHeight, fillMode,
                           int(m_resolution.imageWidth), int(m_resolution.imageHeight),
                           m_resolution.imagePAR, &sx, &sy);
    // One factor serves all lengths, and it is the vertical one; the horizontal factor is dropped
    // even when stretching makes the two differ. A 1280 by 720 scene on a 1920 by 1080 timeline
    // with square pixels gives 1.5.
    m_scaleFactor = sy;
}

void CEkProjCaption::updateCaptionScaleFactor()
{
    if (!m_instance)
        return;
    if (!m_instance->hasKeyframe(EkCaptionParam::ScaleY)) {
        m_instance->setBooleanVal(EkCaptionParam::EnableScaleFactor, false);
        return;
    }
    EkFxKeyframeList keyframes;
    m_instance->getKeyframes(EkCaptionParam::ScaleY, &keyframes);
    double largest = -1000.0;
    // Keyframes before time 0 are left out and each value is capped at 16. If none remain, largest
    // stays at -1000 and the parameters below keep their earlier values.
    for (auto key = keyframes.lower_bound(0); key != keyframes.end(); ++key)
        largest = std::max(largest, std::min(key->second.floatValue(), 16.0));
    // A peak of 2 stays 2, 3 becomes 2, and 30 is first capped to 16 and then becomes about 10.67.
    if (largest > 2.0)
        largest = largest * 2.0 / 3.0;
    if (largest > 0.0) {
        m_instance->setBooleanVal(EkCaptionParam::EnableScaleFactor, true);
        m_instance->setFloatVal(EkCaptionParam::ScaleFactor, largest);
    }
}

void CEkProjCaption::onTimelineSizeChanged()
{
    // Must stay in scope while the description is applied; its destructor restores the flags
    // whether or not that succeeds.
    CEkCaptionReapplyGuard guard(this);
    reapplyOwnDescription();
}

bool CEkProjCaption::reapplyOwnDescription()
{
    if (m_modular)
        return rebuildModular();
    return applyCaptionStyleInternal(m_styleId, true);
}

CEkCaptionReapplyGuard::CEkCaptionReapplyGuard(CEkProjCaption* caption) : m_caption(caption)
{
    const uint32_t flags = caption->m_flags;
    // A stack rather than a single value, so guards on the same caption can nest as long as they
    // end in reverse order.
    caption->m_savedFlags.push_back(flags);
    // The text colour starts out as unchanged (0xFFFEFF) and is decided below. It stays that way
    // only for an adjust-colour render whose colour the user has not set; there the shown colour
    // is remembered instead.
    caption->m_flags = kAllModificationBits & ~(1u << CEkProjCaption::TextColorBit);
    if (flags & (1u << CEkProjCaption::TextColorBit)) {
        caption->m_flags = kAllModificationBits;
        return;
    }
    const auto& render = caption->m_layout.complexRender;
    if (render && render->adjustColor) {
        m_restoreColor = true;
        m_color = caption->m_textColor;
    }
    else {
        caption->markFlag(CEkProjCaption::TextColorBit);
    }
}

CEkCaptionReapplyGuard::~CEkCaptionReapplyGuard()
{
    // Flags raised while the guard was alive are discarded, so applying the description again does
    // not count as a user change. The colour is put back in the member only; nothing is written to
    // the description.
    m_caption->m_flags = m_caption->m_savedFlags.back();
    m_caption->m_savedFlags.pop_back();
    if (m_restoreColor)
        m_caption->m_textColor = m_color;
}
