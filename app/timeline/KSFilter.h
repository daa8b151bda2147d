#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>

#include <cstdint>
#include <map>

class CEkAppFxInstance;
class CEkProjAppFx;

// The application's model of one effect: it wraps the engine's effect object
// and the application effect instance that object holds, and caches the
// effect's common region settings and, read once at attachment, the value of
// every parameter its descriptor defines. GUI thread only.
class CKSFilter : public QObject {
public:
    // One parameter as the cache keeps it.
    struct SKSCachedParam {
        // 0 plain value, 1 region data, 3 expression variables.
        int32_t kind = 0;
        // The parameter type tag of the engine's parameter values.
        int32_t type = 0;
        CEkString name;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        bool boolValue = false;
        SEkColor colorValue;
        CEkString stringValue;
    };
    // Ordered by UTF-16 code units.
    using ParamCache = std::map<CEkString, SKSCachedParam>;

    ~CKSFilter() override;

    // Fills the cache from the instance: the six common settings and, unless
    // skipped, every parameter of the descriptor. Entries already cached
    // stay (the first entry of a name wins). Nothing for a null instance.
    void loadFromFxInstance(CEkAppFxInstance* instance, bool skipParamList);

    // The engine effect with one added reference for the caller; the
    // out-parameter stays as it was without an engine effect.
    void getEngineFx(CEkProjAppFx** fx) const;
    CEkProjAppFx* engineFx() const { return m_engineFx.get(); }
    CEkAppFxInstance* fxInstance() const { return m_fxInstance; }

    const CEkString& name() const { return m_name; }
    const ParamCache& paramCache() const { return m_paramCache; }

protected:
    explicit CKSFilter(const QString& name);

    // Takes a reference to the effect and drops the old one; a new effect's
    // instance, when it has one, fills the cache and becomes the filter's
    // instance.
    void attachEngineFx(CEkProjAppFx* fx, bool skipParamList);

private:
    CEkString m_name;
    float m_intensity = 1.0f;
    bool m_regional = false;
    bool m_ignoreBackground = false;
    bool m_inverseRegion = false;
    float m_featherWidth = 0.0f;
    int32_t m_coordinateSystemType = 0;
    ParamCache m_paramCache;
    // Owned by the engine effect.
    CEkAppFxInstance* m_fxInstance = nullptr;
    EkCountedPtr<CEkProjAppFx> m_engineFx;
};
