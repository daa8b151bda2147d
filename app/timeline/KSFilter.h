#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>

#include <cstdint>
#include <map>

#include <vector>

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
        enum Kind : int32_t { PlainValue = 0, RegionData = 1, ExpressionVariables = 3 };
        int32_t kind = PlainValue;
        // The parameter type tag of the engine's parameter values.
        int32_t type = 0;
        CEkString name;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        bool boolValue = false;
        SEkColor colorValue;
        CEkString stringValue;
        // A copy of the mask regions (region data only).
        std::vector<SEkMaskRegion> regions;
        // By Latin-1 name (the "expr" entry only).
        std::map<CEkByteArray, CEkVariant> exprVars;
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

    // The engine effect's index in its clip's effect list; 0 otherwise.
    int64_t getIndex() const;
    QString getAttachment(const QString& key) const;
    void setAttachment(const QString& key, const QString& value);

    // Common settings: set on the instance when there is one, and cached in
    // every case.
    float getFilterIntensity() const;
    void setFilterIntensity(float intensity);
    void setRegional(bool regional);
    void setInverseRegion(bool inverse);
    void setIgnoreBackground(bool ignore);
    void setRegionalFeatherWidth(float width);
    void setRegionCoordinateSystemType(int type);

    // Parameters by name: the instance's value while there is one, else the
    // cached value, else zero.
    double getFloatVal(const char* name) const;
    int getIntVal(const char* name) const;
    QString getStringVal(const char* name) const;
    SEkColor getColorVal(const char* name) const;
    // The region data with a reference for the caller; without an instance
    // a new copy of a mask effect's cached regions. Out stays as it was when
    // there is nothing to give.
    void getRegionInfo(const char* name, CEkMaskGeneratorRegionInfo** out) const;

    // Set on the instance (which checks and clamps); an existing cache entry
    // of the name takes the value given. Nothing without an instance.
    void setFloatVal(const char* name, double value);
    void setIntVal(const char* name, int value);
    void setMenuVal(const char* name, int itemIndex);
    void setBooleanVal(const char* name, bool value);
    void setColorVal(const char* name, const SEkColor& value);
    void setStringVal(const char* name, const QString& value);
    // Mask effects only.
    void setArbDataVal(const char* name, const CEkMaskGeneratorRegionInfo* regions);
    // Set on the instance when there is one; a variable already cached is
    // updated, none is added.
    void setExprVar(const QString& variable, const CEkVariant& value);

protected:
    explicit CKSFilter(const QString& name);

    // Takes a reference to the effect and drops the old one; a new effect's
    // instance, when it has one, fills the cache and becomes the filter's
    // instance.
    void attachEngineFx(CEkProjAppFx* fx, bool skipParamList);

private:
    void cacheParamValues(CEkAppFxInstance* instance);
    void cacheExprVars(CEkAppFxInstance* instance);
    // The cache entry of a name, or null.
    SKSCachedParam* cachedParam(const char* name);
    const SKSCachedParam* cachedParam(const char* name) const;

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
