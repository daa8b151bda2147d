#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"

#include <map>

// The application's model of a compound caption on a video track, over the
// engine's: its time range, placement, its text items addressed by index,
// and the corners of the whole group and of each item. A model without an
// engine object answers from the cache of what it last read or gave.
class CKSTrackCompoundCaption : public TKSTrackCaptionPlacement<CEkProjTrackCompoundCaption> {
public:
    // The package id is the package the caption was made from.
    CKSTrackCompoundCaption(int64_t inPoint, int64_t duration, const QString& packageId);

    // Takes a reference to the caption, drops the old one and fills the
    // cache from a new one; items cached already keep their entries.
    void setEngineCaption(CEkProjTrackCompoundCaption* caption);
    CEkProjTrackCompoundCaption* engineCompoundCaption() const { return engineObject(); }
    QString getPackageId() const
    {
        return (m_engine ? m_engine->getPackageId() : m_packageId).toQString();
    }
    // The style of a compound caption is the package it was made from.
    QString getStyleId() const
    {
        return (m_engine ? m_engine->getPackageId() : m_styleId).toQString();
    }
    // The name the timeline shows for it.
    QString displayName;
    // Without an engine object, the number of cached items.
    int getCaptionCount() const
    {
        return m_engine ? m_engine->getCaptionCount() : int(m_items.size());
    }
    // One text item's text, font family and colour; a missing item reads
    // empty. A missing item or engine object refuses changes (false).
    QString getText(int index) const;
    bool setText(int index, const QString& text);
    QString getFontFamily(int index) const;
    bool setFontFamily(int index, const QString& family);
    SEkColor getTextColor(int index) const;
    bool setTextColor(int index, const SEkColor& color);
    // Corners in canvas coordinates (top-left, bottom-left, bottom-right,
    // top-right) of the group's box or of one item's box, by the engine's
    // box types; the vector is untouched without an engine object.
    void getCompoundBoundingVertices(int boxType, std::vector<QPointF>& vertices) const;
    void getCaptionBoundingVertices(int index, int boxType, std::vector<QPointF>& vertices) const;

private:
    struct Item {
        CEkString text;
        CEkString fontFamily;
        SEkColor textColor;
    };

    // The cached item at the index, or null.
    const Item* cachedItem(int index) const;
    // After the engine took a change of one item: the change in the item's
    // entry, when it has one.
    template <typename Value>
    bool keepItem(bool accepted, int index, Value Item::*field, const Value& value)
    {
        if (!accepted)
            return false;
        const auto item = m_items.find(index);
        if (item != m_items.end())
            item->second.*field = value;
        return true;
    }

    CEkString m_packageId;
    CEkString m_styleId;
    std::map<int32_t, Item> m_items;
};
