#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/project/captions/EkProjTrackCaption.h"

#include <QString>

// The application's model of a caption on a video track, over the engine's
// caption: its time range, placement and corners, its text and look, and
// the style and animation packages of a modular caption. Without an engine
// caption getters answer rest values, setters change nothing and the
// package operations answer false.
class CKSTrackCaption : public TKSTrackCaptionPlacement<CEkProjTrackCaption> {
public:
    explicit CKSTrackCaption(CEkProjTrackCaption* caption) : TKSTrackCaptionPlacement(caption) {}

    CEkProjTrackCaption* engineCaption() const { return engineObject(); }
    // The four corners in canvas coordinates (top-left, bottom-left,
    // bottom-right, top-right); the vector is untouched without an engine
    // caption.
    void getBoundingVertices(std::vector<QPointF>& vertices) const;

    // String attachments on the engine caption; saved with the project.
    QString getAttachment(const QString& key) const;
    void setAttachment(const QString& key, const QString& value);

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

    // Turns by the angle in degrees, or scales by the factor, about the
    // centre point (timeline pixels); the translation follows.
    void rotateCaption(float degrees, const QPointF& centre);
    void scaleCaption(float factor, const QPointF& centre);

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
    // The engine's value, or the rest value without an engine caption.
    template <typename Value, typename Getter>
    Value read(Getter getter, Value rest) const
    {
        return m_engine ? (m_engine.get()->*getter)() : rest;
    }
    template <typename Setter, typename Value>
    void write(Setter setter, const Value& value)
    {
        if (m_engine)
            (m_engine.get()->*setter)(value);
    }
    QString readId(const CEkString& (CEkProjCaption::*getter)() const) const;
    bool applyPackage(bool (CEkProjCaption::*apply)(const CEkString&), const QString& packageId);
};
