/*
 * Serves text, font family and colour of a compound caption's items by index, from the engine
 * caption while one is attached and from cached items otherwise. Attaching a caption copies its
 * items into the cache, which is what the getters read once the caption is gone. Setters go to the
 * engine first and pass its verdict to keepItem, so a refused change leaves the cache as it was.
 * The corner queries have no cache and need the engine.
 */
#include "app/timeline/KSTrackCompoundCaption.h"

#include "app/shell/project/KSProjectValues.h"

CKSTrackCompoundCaption::CKSTrackCompoundCaption(int64_t inPoint, int64_t duration,
                                                 const QString& packageId)
    : TKSTrackCaptionPlacement(inPoint, duration), m_packageId(CEkString::fromQString(packageId))
{
}

void CKSTrackCompoundCaption::setEngineCaption(CEkProjTrackCompoundCaption* caption)
{
    bind(caption);
    if (!caption)
        return;
    // Entries are keyed by the engine's item index, the same index the getters and setters take.
    for (int i = 0; i < caption->getCaptionCount(); ++i)
        m_items.emplace(
            i, Item{caption->getText(i), caption->getFontFamily(i), caption->getTextColor(i)});
    // Only the style id follows the engine here. The package id keeps the constructor's value, so
    // the two getters can answer differently once the caption is detached.
    m_styleId = caption->getPackageId();
}

const CKSTrackCompoundCaption::Item* CKSTrackCompoundCaption::cachedItem(int index) const
{
    const auto item = m_items.find(index);
    return item == m_items.end() ? nullptr : &item->second;
}

QString CKSTrackCompoundCaption::getText(int index) const
{
    if (m_engine)
        return m_engine->getText(index).toQString();
    const Item* item = cachedItem(index);
    return item ? item->text.toQString() : QString();
}

bool CKSTrackCompoundCaption::setText(int index, const QString& text)
{
    // Kept readable in the item's XML description, as a caption's text.
    const CEkString value = CEkString::fromQString(KSProjectXmlText(text));
    // Without an engine object the && stops before the call and keepItem gets false. On success
    // the cache holds the converted text, not the argument.
    return keepItem(m_engine && m_engine->setText(index, value), index, &Item::text, value);
}

QString CKSTrackCompoundCaption::getFontFamily(int index) const
{
    if (m_engine)
        return m_engine->getFontFamily(index).toQString();
    const Item* item = cachedItem(index);
    return item ? item->fontFamily.toQString() : QString();
}

bool CKSTrackCompoundCaption::setFontFamily(int index, const QString& family)
{
    const CEkString value = CEkString::fromQString(family);
    // An index the engine accepts but the cache lacks still returns true; no entry is added for
    // it.
    return keepItem(m_engine && m_engine->setFontFamily(index, value), index, &Item::fontFamily,
                    value);
}

SEkColor CKSTrackCompoundCaption::getTextColor(int index) const
{
    if (m_engine)
        return m_engine->getTextColor(index);
    const Item* item = cachedItem(index);
    return item ? item->textColor : SEkColor();
}

bool CKSTrackCompoundCaption::setTextColor(int index, const SEkColor& color)
{
    return keepItem(m_engine && m_engine->setTextColor(index, color), index, &Item::textColor,
                    color);
}

void CKSTrackCompoundCaption::getCompoundBoundingVertices(int boxType,
                                                          std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    // A local vector takes the engine's answer, so an empty one leaves the caller's earlier
    // corners in place.
    std::vector<CEkPointF> corners;
    m_engine->getCompoundBoundingVertices(boxType, nullptr, &corners);
    keepVertices(corners, vertices);
}

void CKSTrackCompoundCaption::getCaptionBoundingVertices(int index, int boxType,
                                                         std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getCaptionBoundingVertices(index, boxType, nullptr, &corners);
    keepVertices(corners, vertices);
}
