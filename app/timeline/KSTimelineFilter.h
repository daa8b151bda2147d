#pragma once

#include "app/timeline/KSFilter.h"

class CEkProjTimelineVideoFx;

// The model of one video effect laid over a time range of the timeline.
class CKSTimelineFilter : public CKSFilter {
public:
    // The effect's kinds.
    enum FxKind : int32_t { BuiltinFx = 0, PackagedFx = 1 };

    CKSTimelineFilter(int64_t inPoint, int64_t duration, const QString& nameOrPackageId);

    // Takes a reference to the effect and drops the old one; from a new
    // effect it reads the drawing order, the kind and, for a built-in
    // effect, the parameter values (a packaged one caches only its common
    // settings).
    void setEngineFx(CEkProjTimelineVideoFx* fx);

    int32_t fxKind() const { return m_fxKind; }
    int32_t zValue() const { return m_zValue; }
    // The engine's times while an effect is attached, else the cached ones.
    int64_t getInPoint() const;
    int64_t getDuration() const;
    // The engine clamps each change; in point and duration are then read
    // back from it so the cache always agrees with the engine. Without an
    // engine effect they answer the cached times.
    int64_t changeInPoint(int64_t inPoint);
    int64_t changeOutPoint(int64_t outPoint);
    // Shifts the effect, never before 0.
    void movePosition(int64_t offset);
    // Drawing order, kept as given even without an engine effect.
    void setZValue(int z);

    // Shown by the timeline widgets and saved with the project.
    QString displayName;
    int32_t uiType = 0;
    int32_t uiIndex = 0;
    // Set on an effect added for an asset preview, which ending the preview
    // removes.
    bool previewFlag = false;

private:
    CEkProjTimelineVideoFx* engineVideoFx() const;
    void refreshTimes();

    int32_t m_fxKind = BuiltinFx;
    int64_t m_inPoint;
    int64_t m_duration;
    int32_t m_zValue = 0;
};
