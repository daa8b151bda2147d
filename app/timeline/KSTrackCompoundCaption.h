#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"

// The application's model of a compound caption on a video track, over the
// engine's: its time range, placement, and the corners of the whole group
// and of each text item.
class CKSTrackCompoundCaption : public TKSTrackCaptionPlacement<CEkProjTrackCompoundCaption> {
public:
    explicit CKSTrackCompoundCaption(CEkProjTrackCompoundCaption* caption)
        : TKSTrackCaptionPlacement(caption)
    {
    }

    CEkProjTrackCompoundCaption* engineCompoundCaption() const { return engineObject(); }
    QString getPackageId() const
    {
        return m_engine ? m_engine->getPackageId().toQString() : QString();
    }
    // The style of a compound caption is the package it was made from.
    QString getStyleId() const { return getPackageId(); }
    // The name the timeline shows for it.
    QString displayName;
    int getCaptionCount() const { return m_engine ? m_engine->getCaptionCount() : 0; }
    // One text item's text, font family and colour; a missing item or
    // engine object reads empty and refuses changes (false).
    QString getText(int index) const;
    bool setText(int index, const QString& text);
    QString getFontFamily(int index) const;
    bool setFontFamily(int index, const QString& family);
    SEkColor getTextColor(int index) const;
    bool setTextColor(int index, const SEkColor& color);
    // Turns or scales the whole group about a point (timeline pixels) that
    // keeps its place on the frame.
    void rotateCaption(float degrees, const QPointF& centre);
    void scaleCaption(float factor, const QPointF& centre);
    // Corners in canvas coordinates (top-left, bottom-left, bottom-right,
    // top-right) of the group's box or of one item's box, by the engine's
    // box types; the vector is untouched without an engine object.
    void getCompoundBoundingVertices(int boxType, std::vector<QPointF>& vertices) const;
    void getCaptionBoundingVertices(int index, int boxType, std::vector<QPointF>& vertices) const;
};
