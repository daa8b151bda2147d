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
    // Binds another engine object, or none; the time range of the last one
    // stays cached.
    void setEngineCaption(Engine* engine)
    {
        m_engine = EkRetainCounted(engine);
        if (engine)
            m_times.refresh(*engine);
    }
    // The engine object with one added reference for the caller; the
    // out-parameter stays as it was without one.
    void getEngineCaption(Engine** engine) const
    {
        if (!engine || !m_engine)
            return;
        m_engine->addRef();
        *engine = m_engine.get();
    }

    int64_t getInPoint() const { return m_times.inPoint(m_engine.get()); }
    int64_t getDuration() const { return m_times.duration(m_engine.get()); }
    // The engine clamps each change; the new in or out point, -1 without an
    // engine object.
    int64_t changeInPoint(int64_t inPoint)
    {
        return m_times.changeInPoint(m_engine.get(), inPoint);
    }
    int64_t changeOutPoint(int64_t outPoint)
    {
        return m_times.changeOutPoint(m_engine.get(), outPoint);
    }
    // Shifts the range, never before 0.
    void movePosition(int64_t offset) { m_times.movePosition(m_engine.get(), offset); }

    QPointF getAnchor() const
    {
        if (!m_engine)
            return {};
        const CEkPointF anchor = m_engine->getAnchorPoint();
        return QPointF(anchor.x, anchor.y);
    }
    void setAnchor(const QPointF& anchor)
    {
        if (m_engine)
            m_engine->setAnchorPoint(CEkPointF(float(anchor.x()), float(anchor.y())));
    }
    float getOpacity() const { return m_engine ? m_engine->getOpacity() : 1.0f; }
    void setOpacity(float opacity)
    {
        if (m_engine)
            m_engine->setOpacity(opacity);
    }
    // The drawing order among the track's objects.
    float getZValue() const { return m_engine ? m_engine->getZValue() : 0.0f; }
    void setZValue(float z)
    {
        if (m_engine)
            m_engine->setZValue(z);
    }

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
    bool isClipAffinityEnabled() const { return m_engine && m_engine->isClipAffinityEnabled(); }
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
