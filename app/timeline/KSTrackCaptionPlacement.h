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
// degrees, scales, translation in timeline pixels). Getters answer the
// engine while an object is attached and the cache otherwise; setters edit
// the engine object first and then cache the argument or, where the engine
// adjusts the value, its read-back. Without an engine object setters change
// nothing. GUI thread only; times in microseconds.
template <class Engine>
class TKSTrackCaptionPlacement : public QObject {
public:
    Engine* engineObject() const { return m_engine.get(); }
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

    QPointF getAnchor() const { return m_engine ? qPoint(m_engine->getAnchorPoint()) : m_anchor; }
    void setAnchor(const QPointF& anchor)
    {
        if (keep(&Engine::setAnchorPoint, ekPoint(anchor)))
            m_anchor = anchor;
    }
    float getOpacity() const { return read(&Engine::getOpacity, m_opacity); }
    void setOpacity(float opacity)
    {
        if (keep(&Engine::setOpacity, opacity))
            m_opacity = opacity;
    }
    // The drawing order among the track's objects; the cache keeps it
    // truncated to an integer.
    float getZValue() const { return m_engine ? m_engine->getZValue() : float(m_zValue); }
    void setZValue(float z)
    {
        if (keep(&Engine::setZValue, z))
            m_zValue = int32_t(z);
    }

    float getRotationZ() const { return read(&Engine::getRotationZ, m_rotation); }
    void setRotationZ(float degrees)
    {
        if (keep(&Engine::setRotationZ, degrees))
            m_rotation = degrees;
    }
    float getScaleX() const { return read(&Engine::getScaleX, m_scaleX); }
    float getScaleY() const { return read(&Engine::getScaleY, m_scaleY); }
    void setScaleX(float scale)
    {
        if (keep(&Engine::setScaleX, scale))
            m_scaleX = scale;
    }
    void setScaleY(float scale)
    {
        if (keep(&Engine::setScaleY, scale))
            m_scaleY = scale;
    }
    QPointF getCaptionTranslation() const
    {
        return m_engine ? qPoint(m_engine->getCaptionTranslation()) : m_translation;
    }
    void setCaptionTranslation(const QPointF& translation)
    {
        if (keep(&Engine::setCaptionTranslation, ekPoint(translation)))
            m_translation = qPoint(m_engine->getCaptionTranslation());
    }
    void translateCaption(const QPointF& offset)
    {
        if (keep(&Engine::translateCaption, ekPoint(offset)))
            m_translation = qPoint(m_engine->getCaptionTranslation());
    }
    // Turns by the angle in degrees, or scales by the factor, about a point
    // (timeline pixels) that keeps its place on the frame; the engine moves
    // the translation along, so both are read back.
    void rotateCaption(float degrees, const QPointF& centre)
    {
        if (!m_engine)
            return;
        m_engine->rotateCaption(degrees, ekPoint(centre));
        m_rotation = m_engine->getRotationZ();
        m_translation = qPoint(m_engine->getCaptionTranslation());
    }
    void scaleCaption(float factor, const QPointF& centre)
    {
        if (!m_engine)
            return;
        m_engine->scaleCaption(factor, ekPoint(centre));
        m_scaleX = m_engine->getScaleX();
        m_scaleY = m_engine->getScaleY();
        m_translation = qPoint(m_engine->getCaptionTranslation());
    }
    bool isClipAffinityEnabled() const
    {
        return read(&Engine::isClipAffinityEnabled, m_clipAffinity);
    }
    void setClipAffinityEnabled(bool enabled)
    {
        if (keep(&Engine::setClipAffinityEnabled, enabled))
            m_clipAffinity = enabled;
    }

protected:
    TKSTrackCaptionPlacement(int64_t inPoint, int64_t duration) : m_times(inPoint, duration) {}

    // Takes a reference to the engine object, drops the old one and, for an
    // object, fills the time range and placement from it.
    void bind(Engine* engine)
    {
        m_engine = EkRetainCounted(engine);
        if (!engine)
            return;
        m_times.refresh(*engine);
        m_anchor = qPoint(engine->getAnchorPoint());
        m_scaleX = engine->getScaleX();
        m_scaleY = engine->getScaleY();
        m_rotation = engine->getRotationZ();
        m_translation = qPoint(engine->getCaptionTranslation());
        m_zValue = int32_t(engine->getZValue());
        m_opacity = engine->getOpacity();
        m_clipAffinity = engine->isClipAffinityEnabled();
    }

    // The engine's value while attached, else the cached one.
    template <typename Value, typename Getter>
    Value read(Getter getter, const Value& cached) const
    {
        return m_engine ? Value((m_engine.get()->*getter)()) : cached;
    }
    // Hands the value to the engine setter; false without an engine object,
    // so that the caller caches only what the engine took.
    template <typename Setter, typename Value>
    bool keep(Setter setter, const Value& value)
    {
        if (!m_engine)
            return false;
        (m_engine.get()->*setter)(value);
        return true;
    }

    static QPointF qPoint(const CEkPointF& point) { return QPointF(point.x, point.y); }
    static CEkPointF ekPoint(const QPointF& point)
    {
        return CEkPointF(float(point.x()), float(point.y()));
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

private:
    QPointF m_anchor;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    QPointF m_translation;
    int32_t m_zValue = 0;
    float m_opacity = 1.0f;
    bool m_clipAffinity = false;
};
