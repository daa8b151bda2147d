#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/project/captions/EkProjCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionLayoutInfo.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/EkStoryboardExpression.h"

#include <cstdint>
#include <vector>

struct SEkVideoResolution;

// Where one item of a compound caption comes from.
struct SEkCompoundCaptionItemSource {
    CEkString styleFilePath;
    CEkString placeholderText;
    int32_t renderOrder = 0;
    // The engine-side id of the item's instance.
    int64_t filterId = 0;
};

// One caption of a compound caption, with its own text, style and boxes
// (scene units).
struct SEkCompoundCaptionItem {
    // Modification bits: what a reloaded style must keep.
    enum : uint32_t { FontFamilyBit = 1u, TextColorBit = 2u };

    CEkString text;
    int32_t renderOrder = 0;
    float outlineMargin = 0.0f;
    CEkCountedRef<CEkAppFxInstance> instance;
    SEkRect textBox;
    SEkRect textFrame;
    SEkRect frame;
    SEkRect layoutBox;
    SEkCaptionLayoutInfo layout;
    uint32_t modificationBits = 0;

    CEkString description() const;
    void storeDescription(const CEkString& description) const;
};

// A group of captions designed together: every item has its own text, font
// and colour; the group shares one placement, one opacity and one time
// range. Placement values are plain parameter values of the items'
// instances, lengths in timeline pixels for callers. Index and box type
// refusals answer false, empty text, white or four points at the origin; so
// does a group that has no items (left, or never loaded).
class CEkProjCompoundCaption {
public:
    // Box types: text box, text frame, frame, layout box.
    enum BoxType : int32_t { TextBox = 0, TextFrameBox = 1, FrameBox = 2, LayoutBox = 3 };

    // The frame bounding is kept when its four expressions compile.
    CEkProjCompoundCaption(CEkAppFxInstance* instance, const CEkString& packageId,
                           const CEkString& packageDirectory, const CEkString& frameBounding);
    virtual ~CEkProjCompoundCaption() = default;
    CEkProjCompoundCaption(const CEkProjCompoundCaption&) = delete;
    CEkProjCompoundCaption& operator=(const CEkProjCompoundCaption&) = delete;

    int getCaptionCount() const { return int(m_items.size()); }
    const SEkCompoundCaptionItem* getItem(int index) const;
    const CEkString& getPackageId() const { return m_packageId; }
    float getScaleFactor() const { return m_scaleFactor; }

    CEkString getText(int index) const;
    bool setText(int index, const CEkString& text);
    CEkString getFontFamily(int index) const;
    bool setFontFamily(int index, const CEkString& family);
    SEkColor getTextColor(int index) const;
    bool setTextColor(int index, const SEkColor& color);

    float getOpacity() const;
    void setOpacity(float opacity);
    CEkPointF getAnchorPoint() const;
    void setAnchorPoint(const CEkPointF& point);
    CEkPointF getCaptionTranslation() const;
    void setCaptionTranslation(const CEkPointF& point);
    float getRotationZ() const;
    void setRotationZ(float degrees);
    float getScaleX() const;
    void setScaleX(float scale);
    float getScaleY() const;
    void setScaleY(float scale);
    void translateCaption(const CEkPointF& offset);
    // The pivot (timeline pixels) keeps its place on the frame.
    void rotateCaption(float degrees, const CEkPointF& pivot);
    void scaleCaption(float factor, const CEkPointF& pivot);

    // Four corners (left, top), (left, bottom), (right, bottom), (right, top)
    // of the box, placed by the first item's placement (or the one given),
    // in timeline pixels; the output is replaced.
    void getCaptionBoundingVertices(int index, int boxType,
                                    const CEkProjCaption::SEkPlacement* placement,
                                    std::vector<CEkPointF>* vertices) const;
    void getCompoundBoundingVertices(int boxType, const CEkProjCaption::SEkPlacement* placement,
                                     std::vector<CEkPointF>* vertices) const;
    // The box around all items (scene units); type 2 with a frame bounding
    // is the frame bounding over the type 0 box.
    SEkRect getCompoundBox(int boxType) const;

    // Fits the items with constraints into the compound box.
    void rebuildDescription();
    // Re-times every item (microseconds, at least 1 ms).
    void setDuration(int64_t duration);

protected:
    // Lays the item's text out into its boxes.
    static void layoutItem(SEkCompoundCaptionItem* item);
    // Timeline pixels per scene unit of the first item's scene filled into
    // the resolution; 1 for a scene or resolution without area.
    void updateScaleFactor(const SEkVideoResolution& resolution);

    CEkAppFxInstance* compoundInstance() const { return m_instance; }
    const CEkString& packageDirectory() const { return m_packageDirectory; }
    std::vector<SEkCompoundCaptionItem>& items() { return m_items; }

private:
    SEkCompoundCaptionItem* item(int index);
    CEkProjCaption::SEkPlacement firstPlacement() const;
    void forEachItem(const char* name, float value);
    void mapBoxVertices(const SEkRect& box, const CEkTransform& content,
                        const CEkProjCaption::SEkPlacement* placement,
                        std::vector<CEkPointF>* vertices) const;
    // Re-layout of one item after its text or font changed, then the
    // constraints of the group.
    void relayout(SEkCompoundCaptionItem* item);
    void rotateOrScale(bool scaling, float amount, const CEkPointF& pivot);

    float m_scaleFactor = 1.0f;
    std::vector<SEkCompoundCaptionItem> m_items;
    CEkString m_packageId;
    CEkString m_packageDirectory;
    CEkString m_frameBounding;
    CEkStoryboardExpressionPtr m_frameBoundingExpressions[4];
    CEkAppFxInstance* m_instance;
};

// The box of an item by type (scene units); all zero for another type.
SEkRect EkCompoundCaptionItemBox(const SEkCompoundCaptionItem& item, int boxType);
