#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/project/captions/EkProjTrackCaption.h"

#include <QString>

// The application's model of a caption on a video track, over the engine's
// caption: its time range, placement and corners, its text and look, and
// the style and animation packages of a modular caption. It caches what it
// last read from or gave to the engine caption, so that a model without one
// answers from its cache; without an engine caption setters change nothing
// and the package operations answer false.
class CKSTrackCaption : public TKSTrackCaptionPlacement<CEkProjTrackCaption> {
public:
    CKSTrackCaption(const QString& text, int64_t inPoint, int64_t duration);

    // Takes a reference to the caption, drops the old one and fills the
    // cache from a new one.
    void setEngineCaption(CEkProjTrackCaption* caption);
    CEkProjTrackCaption* engineCaption() const { return engineObject(); }
    // The four corners in canvas coordinates (top-left, bottom-left,
    // bottom-right, top-right); the vector is untouched without an engine
    // caption.
    void getBoundingVertices(std::vector<QPointF>& vertices) const;

    // String attachments on the engine caption; saved with the project.
    QString getAttachment(const QString& key) const;
    void setAttachment(const QString& key, const QString& value);

    // Read back from the engine after the setter.
    QString getText() const;
    void setText(const QString& text);
    // Empty means the engine's default font.
    QString getFontFamily() const;
    void setFontFamily(const QString& family);
    SEkColor getTextColor() const;
    void setTextColor(const SEkColor& color);
    bool getBold() const;
    void setBold(bool bold);
    bool getItalic() const;
    void setItalic(bool italic);
    bool getUnderline() const;
    void setUnderline(bool underline);
    bool getDrawOutline() const;
    void setDrawOutline(bool draw);
    SEkColor getOutlineColor() const;
    void setOutlineColor(const SEkColor& color);
    float getOutlineWidth() const;
    void setOutlineWidth(float width);
    // Alpha 0 means no background.
    SEkColor getBackgroundColor() const;
    void setBackgroundColor(const SEkColor& color);
    float getBackgroundRadius() const;
    void setBackgroundRadius(float radius);
    float getLetterSpacing() const;
    void setLetterSpacing(float spacing);
    int getLetterSpacingType() const;
    void setLetterSpacingType(int type);
    float getLineSpacing() const;
    void setLineSpacing(float spacing);
    // 0 left, 1 centre, 2 right, 3 top, 4 bottom, 5 vertical centre.
    int getTextAlignment() const;
    void setTextAlignment(int alignment);
    void setVerticalLayout(bool vertical);
    void setDrawShadow(bool draw);
    void setShadowColor(const SEkColor& color);
    void setShadowOffset(const QPointF& offset);
    void setShadowFeather(float feather);

    bool isModular() const;
    // A caption style package over a style caption's look (the engine's
    // default look for the empty id); false for a modular caption or a
    // package that is not installed.
    bool applyCaptionStyle(const QString& packageId);
    QString getCaptionStylePackageId() const;
    // An empty id removes the package of that kind. True when the engine
    // applied it (also when it was applied already).
    bool applyCaptionRenderer(const QString& packageId);
    bool applyCaptionContext(const QString& packageId);
    bool applyCaptionInAnimation(const QString& packageId);
    bool applyCaptionOutAnimation(const QString& packageId);
    bool applyCaptionAnimation(const QString& packageId);
    QString getCaptionRendererPackageId() const;
    QString getCaptionContextPackageId() const;
    QString getCaptionInAnimationPackageId() const;
    QString getCaptionOutAnimationPackageId() const;
    QString getCaptionAnimationPackageId() const;

    // Milliseconds; the engine keeps in and out from overlapping within the
    // caption's duration.
    int getCaptionInAnimationDuration() const;
    void setCaptionInAnimationDuration(int milliseconds);
    int getCaptionOutAnimationDuration() const;
    void setCaptionOutAnimationDuration(int milliseconds);
    int getCaptionAnimationPeriod() const;
    void setCaptionAnimationPeriod(int milliseconds);

private:
    // The attributes as last read from or given to the engine caption; the
    // placement and time range are the base's.
    struct Cache {
        bool modular = false;
        CEkString text;
        CEkString fontFamily;
        float fontSize = 0.0f;
        SEkColor textColor;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool verticalLayout = false;
        int32_t textAlignment = 0;
        int32_t verticalTextAlignment = 0;
        bool drawShadow = false;
        SEkColor shadowColor;
        QPointF shadowOffset;
        float shadowFeather = 0.0f;
        bool drawOutline = false;
        SEkColor outlineColor;
        float outlineWidth = 0.0f;
        int32_t letterSpacingType = 0;
        float letterSpacing = 0.0f;
        float lineSpacing = 0.0f;
        CEkString styleId;
        CEkString contextId;
        CEkString rendererId;
        CEkString animationId;
        CEkString inAnimationId;
        CEkString outAnimationId;
        int32_t animationPeriod = 0;
        int32_t inAnimationDuration = 0;
        int32_t outAnimationDuration = 0;
        SEkColor backgroundColor;
        float backgroundRadius = 0.0f;
    };

    // Hands the value to the engine setter, then caches what the engine now
    // answers; nothing without an engine caption.
    template <typename Setter, typename Value, typename Getter, typename Field>
    void keepReadBack(Setter setter, const Value& value, Getter getter, Field& field)
    {
        if (keep(setter, value))
            field = (m_engine.get()->*getter)();
    }
    void setTextAttribute(void (CEkProjCaption::*setter)(const CEkString&), const QString& value,
                          CEkString (CEkProjCaption::*getter)() const, CEkString& field);
    QString readText(CEkString (CEkProjCaption::*getter)() const, const CEkString& field) const;
    QString readId(const CEkString& (CEkProjCaption::*getter)() const,
                   const CEkString& field) const;
    bool applyPackage(bool (CEkProjCaption::*apply)(const CEkString&), const QString& packageId,
                      const CEkString& (CEkProjCaption::*getter)() const, CEkString& field);

    Cache m_cache;
};
