#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/io/xml/EkXmlFragment.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/storyboard/EkCaptionLayoutInfo.h"

#include <cstdint>
#include <vector>

class CEkAppFxInstance;

// A description loaded from a caption package, with the package's resource
// directory and the number the package carries (reference font height or
// reference duration).
struct SEkCaptionPackageDescription {
    CEkString description;
    CEkString directory;
    int32_t referenceDuration = 0;
    int32_t referenceFontHeight = 0;
};

// The caption part of a track or timeline caption: styled text drawn by the
// owner's "Storyboard" effect instance. It keeps the attributes of the text
// in step with the instance's "Description String", remembers which of them
// the user changed so that a new style keeps them, and computes the boxes
// and corners the preview draws handles on. Lengths seen by callers are
// timeline pixels; the description and the parameters keep scene units.
class CEkProjCaption {
public:
    // Where the applied description came from.
    enum StyleKind : int32_t { DefaultStyle = 0, PackageStyle = 1, ThemeStyle = 2 };
    // Box types of the box and corner queries.
    enum BoxType : int32_t { TextBox = 0, TextFrameBox = 1, BoundingBox = 2, FrameTextBox = 3 };
    // Modification flag bits: the attributes the user changed.
    enum ModificationBit : int {
        VerticalLayoutBit = 0,
        TextAlignmentBit = 1,
        BoldBit = 2,
        ItalicBit = 3,
        UnderlineBit = 4,
        LetterSpacingTypeBit = 5,
        LetterSpacingBit = 6,
        LineSpacingBit = 7,
        TextColorBit = 8,
        SecondaryColorBit = 9,
        BackgroundColorBit = 10,
        BackgroundRadiusBit = 11,
        DrawOutlineBit = 12,
        OutlineColorBit = 13,
        OutlineWidthBit = 14,
        DrawShadowBit = 15,
        ShadowColorBit = 16,
        ShadowOffsetBit = 17,
        ShadowFeatherBit = 18,
        FontSizeBit = 19,
        ScaleBit = 20,
        PlacementBit = 21,
        FontFamilyBit = 22,
        PaddingRatioBit = 23,
    };
    // Anchor x, anchor y, scale x, scale y, rotation, translation x and y.
    struct SEkPlacement {
        float anchorX = 0.0f, anchorY = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
        float rotation = 0.0f;
        float translationX = 0.0f, translationY = 0.0f;
    };

    // Marks the instance as modular or panoramic when the flags are set. No
    // description is applied: the owner does that.
    CEkProjCaption(CEkAppFxInstance* instance, const CEkString& text, bool modular, bool panoramic,
                   int32_t category);
    virtual ~CEkProjCaption() = default;
    CEkProjCaption(const CEkProjCaption&) = delete;
    CEkProjCaption& operator=(const CEkProjCaption&) = delete;

    // What the owner answers for the caption part.
    virtual void notifyTimelineChanged() = 0;
    // The first family of the font file, registered once; empty when it has none.
    virtual CEkString registerFontFile(const CEkString& path) = 0;
    virtual CEkString getPackageRootDir() = 0;
    // The engine's default description for this kind of caption.
    virtual CEkString getDefaultDescription() = 0;
    virtual bool loadStyleDescription(const CEkString& styleId, CEkString* description,
                                      CEkString* directory, int32_t* styleKind) = 0;
    // Asset types 8 context, 9 renderer, 10 loop, 11 in and 12 out animation.
    virtual bool loadPackageDescription(const CEkString& packageId, int32_t assetType,
                                        SEkCaptionPackageDescription* package) = 0;
    // The owner's range in milliseconds, at least 1.
    virtual int32_t getDurationMs() = 0;

    // Copies the timeline's resolution when its first six members differ.
    void update(const SEkVideoResolution& resolution);
    bool isModular() const { return m_modular; }
    bool isPanoramic() const { return m_panoramic; }
    int32_t getCategory() const { return m_category; }
    bool hasTextColor() const { return hasFlag(TextColorBit); }
    int32_t getStyleKind() const { return m_styleKind; }
    const CEkString& getStyleId() const { return m_styleId; }
    int32_t getRole() const { return m_role; }
    void setRole(int32_t role) { m_role = role; }
    uint32_t getModificationFlags() const { return m_flags; }
    float getCaptionScaleFactor() const { return m_scaleFactor; }
    int64_t getKeyframeTime() const { return m_keyframeTime; }
    void setKeyframeTime(int64_t time) { m_keyframeTime = time; }
    const SEkCaptionLayoutInfo& getLayout() const { return m_layout; }
    const CEkString& getContextPackageId() const { return m_packageIds[ContextPackage]; }
    const CEkString& getRendererPackageId() const { return m_packageIds[RendererPackage]; }
    const CEkString& getAnimationPackageId() const { return m_packageIds[AnimationPackage]; }
    const CEkString& getInAnimationPackageId() const { return m_packageIds[InAnimationPackage]; }
    const CEkString& getOutAnimationPackageId() const { return m_packageIds[OutAnimationPackage]; }

    // Scene units; all zero for type 3 of a caption that is no frame caption.
    SEkRect getCaptionBox(int boxType);
    // (left, top), (left, bottom), (right, bottom), (right, top) of the box
    // placed on the frame; a placement replaces the caption's own.
    void getBoundingVertices(int boxType, const SEkPlacement* placement,
                             std::vector<CEkPointF>* vertices);
    // The same in timeline pixels.
    void getBoundingVerticesScaled(int boxType, const SEkPlacement* placement,
                                   std::vector<CEkPointF>* vertices);
    SEkRect getBoundingRect(int boxType);
    // Lays the text out again when an attribute changed it, fits a
    // constrained description and writes a panoramic caption's content size.
    void rebuildDescription();
    // Keeps the render-resolution boost in step with the keyframes of the
    // vertical scale.
    void updateCaptionScaleFactor();
    // Re-applies the caption's own packages, keeping every attribute.
    void onTimelineSizeChanged();

    // Text and style attributes; lengths in timeline pixels.
    CEkString getText() const { return m_text; }
    CEkString getFontFamily() const { return m_layout.fontFamily; }
    float getFontSize() const;
    bool getBold() const { return m_layout.weight > 57; }
    bool getItalic() const { return m_layout.italic; }
    bool getUnderline() const { return m_layout.underline; }
    bool getVerticalLayout() const { return m_layout.verticalLayout; }
    int getLetterSpacingType() const { return m_layout.letterSpacingType; }
    float getLetterSpacing() const;
    float getLineSpacing() const { return m_layout.lineSpacing * m_scaleFactor; }
    SEkColor getTextColor() const { return m_textColor; }
    SEkColor getSecondaryColor() const { return m_secondaryColor; }
    SEkColor getOutlineColor() const { return m_outlineColor; }
    SEkColor getShadowColor() const { return m_shadowColor; }
    SEkColor getBackgroundColor() const { return m_backgroundColor; }
    bool getDrawOutline() const { return m_drawOutline; }
    bool getDrawShadow() const { return m_drawShadow; }
    float getOutlineWidth() const { return m_outlineWidth * m_scaleFactor; }
    CEkPointF getShadowOffset() const;
    float getShadowFeather() const { return m_shadowFeather; }
    float getBackgroundRadius() const { return m_backgroundRadius * m_scaleFactor; }
    int getTextAlignment() const;
    int getVerticalTextAlignment() const;

    void setText(const CEkString& text);
    void setFontFamily(const CEkString& family);
    void setFontSize(float size);
    void setBold(bool bold);
    void setItalic(bool italic);
    void setUnderline(bool underline);
    void setLetterSpacingType(int type);
    void setLetterSpacing(float spacing);
    void setLineSpacing(float spacing);
    void setTextColor(const SEkColor& color);
    // Back to the style's colour: the caption's description is applied again.
    void setTextColor();
    void setBackgroundColor(const SEkColor& color);
    void setBackgroundRadius(float radius);
    void setDrawOutline(bool draw);
    void setOutlineColor(const SEkColor& color);
    void setOutlineWidth(float width);
    void setDrawShadow(bool draw);
    void setShadowColor(const SEkColor& color);
    void setShadowOffset(const CEkPointF& offset);
    void setShadowFeather(float feather);
    void setTextAlignment(int alignment);
    void setVerticalLayout(bool vertical);

    // Placement; anchor and translation in timeline pixels.
    float getOpacity() const;
    CEkPointF getAnchorPoint() const;
    CEkPointF getCaptionTranslation() const;
    float getRotationZ() const;
    float getScaleX() const;
    float getScaleY() const;
    void setOpacity(float opacity);
    void setAnchorPoint(const CEkPointF& point);
    void setCaptionTranslation(const CEkPointF& point);
    void setRotationZ(float degrees);
    void setScaleX(float scale);
    void setScaleY(float scale);
    void translateCaption(const CEkPointF& offset);
    // The pivot keeps its place on the frame.
    void rotateCaption(float degrees, const CEkPointF& pivot);
    void scaleCaption(float factor, const CEkPointF& pivot);

    // Caption styles: a package id, "theme" or empty for the engine's default.
    bool applyCaptionStyle(const CEkString& styleId, bool keepModifications);
    bool applyCaptionStyleInternal(const CEkString& styleId, bool keepModifications);
    bool applyStyleDescription(int32_t styleKind, const CEkString& styleId,
                               const CEkString& description, const CEkString& directory,
                               bool keepModifications);
    // The description with the renderer package's complex render in place
    // of its own; unchanged when the package cannot be loaded.
    CEkString applyCaptionRendererInternal(const CEkString& description, const CEkString& directory,
                                           const CEkString& rendererId);

    // Modular captions: one package of each kind, an empty id removing it.
    bool applyModularCaptionContext(const CEkString& packageId);
    bool applyModularCaptionAnimation(const CEkString& packageId);
    bool applyModularCaptionInAnimation(const CEkString& packageId);
    bool applyModularCaptionOutAnimation(const CEkString& packageId);
    // Works on style captions too.
    bool applyModularCaptionRenderer(const CEkString& packageId);
    int32_t getModularCaptionAnimationPeriod() const;
    int32_t getModularCaptionInAnimationDuration() const;
    int32_t getModularCaptionOutAnimationDuration() const;
    void setModularCaptionAnimationPeriod(int32_t milliseconds);
    void setModularCaptionInAnimationDuration(int32_t milliseconds);
    void setModularCaptionOutAnimationDuration(int32_t milliseconds);
    bool buildModularDescription(const CEkString& contextId, const CEkString& rendererId,
                                 const CEkString& animationId, const CEkString& inId,
                                 const CEkString& outId);
    // After the owner's in or out point moved.
    void adjustAnimationToDuration();

protected:
    CEkAppFxInstance* instance() const { return m_instance; }
    // The owner went away: operations fall back to their defaults.
    void forgetInstance() { m_instance = nullptr; }

private:
    friend class CEkCaptionReapplyGuard;
    enum PackageKind {
        ContextPackage,
        RendererPackage,
        AnimationPackage,
        InAnimationPackage,
        OutAnimationPackage,
        PackageKindCount
    };

    bool hasFlag(int bit) const { return (m_flags >> bit) & 1u; }
    void markFlag(int bit) { m_flags |= 1u << bit; }
    CEkString description() const;
    void storeDescription(const CEkString& description);
    // Reads, replaces one textTrack attribute, stores.
    void writeTextTrackAttribute(const CEkString& name, const CEkString& value);
    void writeOutline();
    void writeShadow();
    // Sets the dirty flag; rebuilds at once when it must.
    void invalidateLayout();

    // The transform the description gives its text at its poster time,
    // within the caption's window and with the instance's variables.
    void updateContentTransform();
    float readTransform(const char* name) const;
    void writeTransform(const char* name, float value);
    SEkPlacement readPlacement() const;
    // The description's own transform of its text, then the placement (the
    // caption's own when none is given).
    CEkTransform placedTransform(const SEkPlacement* placement) const;
    // Every keyframe of the parameter (or its plain value) through f.
    template <typename F>
    void mapFloatParam(const char* name, F f);
    void computeScaleFactor();
    void readDecorationsFromDescription(const CEkString& description);
    CEkStringHashMap keptAttributes(const CEkString& description) const;
    // Re-applies the caption's own description (style or modular).
    bool reapplyOwnDescription();
    bool rebuildModular() { return rebuildModularWith(PackageKindCount, CEkString()); }
    // Rebuilds with one id replaced (none for PackageKindCount) and stores it on success.
    bool rebuildModularWith(int kind, const CEkString& id);
    bool applyModularPackage(int kind, const CEkString& id, const char* refusal);
    void fitAnimationDurations();
    void resetPlacement();
    void recentre(const SEkRect& oldBox, float oldScaleFactor);
    // Scales by amount, or turns by amount degrees, about the pivot.
    void rotateOrScale(bool scaling, float amount, const CEkPointF& pivot);

    CEkAppFxInstance* m_instance;
    SEkVideoResolution m_resolution{1280, 720, {1, 1}, {1, 1}, 1};
    bool m_modular;
    bool m_panoramic;
    int32_t m_category;
    int32_t m_styleKind = PackageStyle;
    int32_t m_role = 0;
    CEkString m_styleId;
    CEkString m_packageIds[PackageKindCount];
    int64_t m_keyframeTime = -1;
    CEkString m_text;
    SEkColor m_textColor{0, 0, 0, 0};
    bool m_drawOutline = false;
    SEkColor m_outlineColor{0, 0, 0, 0};
    float m_outlineWidth = 0.0f;
    bool m_drawShadow = false;
    SEkColor m_shadowColor{0, 0, 0, 0};
    CEkPointF m_shadowOffset{0.0f, 0.0f};
    float m_shadowFeather = 5.0f;
    SEkColor m_backgroundColor{0, 0, 0, 0};
    float m_backgroundRadius = 0.0f;
    SEkColor m_secondaryColor{0, 0, 0, 0};
    SEkRect m_layoutBox;
    SEkRect m_textBox;
    SEkRect m_frameBox;
    bool m_layoutDirty = true;
    float m_referenceVisualHeight = 0.0f;
    float m_scaleFactor = 1.0f;
    uint32_t m_flags = 0;
    std::vector<uint32_t> m_savedFlags;
    SEkCaptionLayoutInfo m_layout;
};

// Move by minus the anchor, scale, rotate about z, move by anchor plus
// translation: where a placement puts a caption's scene point.
CEkTransform EkCaptionPlacementTransform(const CEkProjCaption::SEkPlacement& placement);

// While a caption applies its own description again: every attribute counts
// as changed, so the new description keeps them all. A caption whose colour
// follows an adjust-colour complex render gets back the colour it showed.
class CEkCaptionReapplyGuard {
public:
    explicit CEkCaptionReapplyGuard(CEkProjCaption* caption);
    ~CEkCaptionReapplyGuard();
    CEkCaptionReapplyGuard(const CEkCaptionReapplyGuard&) = delete;
    CEkCaptionReapplyGuard& operator=(const CEkCaptionReapplyGuard&) = delete;

private:
    CEkProjCaption* m_caption;
    bool m_restoreColor = false;
    SEkColor m_color;
};
