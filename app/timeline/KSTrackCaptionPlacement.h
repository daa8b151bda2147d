#pragma once

#include "app/timeline/KSTrackFilterTimes.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>
#include <QPointF>

#include <cstdint>
#include <vector>

// What captions and compound captions on a video track share: the engine
// object they wrap, their time range and their placement (rotation in
// degrees, scales, translation in timeline pixels). Placement is the
// engine's, so a model without an engine object answers rest values and
// ignores changes. GUI thread only; times in microseconds.
template <class Engine>
class TKSTrackCaptionPlacement : public QObject {
public:
    Engine* engineObject() const { return m_engine.get(); }

    int64_t getInPoint() const { return m_times.inPoint(m_engine.get()); }
    int64_t getDuration() const { return m_times.duration(m_engine.get()); }

    float getRotationZ() const { return m_engine ? m_engine->getRotationZ() : 0.0f; }
    void setRotationZ(float degrees)
    {
        if (m_engine)
            m_engine->setRotationZ(degrees);
    }
    float getScaleX() const { return m_engine ? m_engine->getScaleX() : 1.0f; }
    float getScaleY() const { return m_engine ? m_engine->getScaleY() : 1.0f; }
    void setScaleX(float scale)
    {
        if (m_engine)
            m_engine->setScaleX(scale);
    }
    void setScaleY(float scale)
    {
        if (m_engine)
            m_engine->setScaleY(scale);
    }
    QPointF getCaptionTranslation() const
    {
        if (!m_engine)
            return {};
        const CEkPointF translation = m_engine->getCaptionTranslation();
        return QPointF(translation.x, translation.y);
    }
    void setCaptionTranslation(const QPointF& translation)
    {
        if (m_engine)
            m_engine->setCaptionTranslation(
                CEkPointF(float(translation.x()), float(translation.y())));
    }
    void translateCaption(const QPointF& offset)
    {
        if (m_engine)
            m_engine->translateCaption(CEkPointF(float(offset.x()), float(offset.y())));
    }
    void setClipAffinityEnabled(bool enabled)
    {
        if (m_engine)
            m_engine->setClipAffinityEnabled(enabled);
    }

protected:
    explicit TKSTrackCaptionPlacement(Engine* engine)
        : m_engine(EkRetainCounted(engine)),
          m_times(engine ? engine->getInPoint() : 0,
                  engine ? engine->getOutPoint() - engine->getInPoint() : 0)
    {
    }

    // Corners as the engine gives them, or the vector untouched when it
    // gives none.
    static void keepVertices(const std::vector<CEkPointF>& corners, std::vector<QPointF>& vertices)
    {
        if (corners.empty())
            return;
        vertices.clear();
        for (const CEkPointF& corner : corners)
            vertices.emplace_back(corner.x, corner.y);
    }

    EkCountedPtr<Engine> m_engine;
    CKSTrackFilterTimes m_times;
};
