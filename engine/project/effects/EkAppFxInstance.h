#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/project/params/EkFxParamVal.h"

#include <map>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

class IEkAssetPackageManager;
class CEkMaskGeneratorRegionInfo;
class IEkProjectContext;
struct IEkEffectContext;

// Keyframe times count microseconds from the effect's in point.
using EkFxKeyframeList = std::map<int64_t, SEkFxParamVal>;

// The keyframes of one parameter.
struct SEkFxKeyframes {
    int32_t engineId = 0;
    EkFxKeyframeList keyframes;
};

// The value between two keyframes at a time; type -1 for values of different
// or unknown types.
void EkInterpolateFxParamVal(const SEkFxParamVal& earlier, int64_t earlierTime,
                             const SEkFxParamVal& later, int64_t laterTime, int64_t time,
                             SEkFxParamVal* out);

// The path with the token of an aspect-ratio index ("1v1", "9v16", "4v3",
// "3v4", "18v9", "9v18") before the file name's extension.
CEkString EkAppendAspectRatioSuffix(const CEkString& path, int aspectRatioIndex);

// One use of an application effect: the values that differ from the
// descriptor's, keyframes, expression variables and the engine contexts. The
// GUI thread edits it while render threads read it; one non-recursive
// read-write lock guards it all.
class CEkAppFxInstance : public CEkRefCountedObjBase {
public:
    explicit CEkAppFxInstance(CEkAppFxDesc* descriptor);

    // Writes the whole state of the instance into engine settings.
    virtual void setupEffectSettings(IEkEffectSettings* settings);
    virtual void onEngineEffectCreated(IEkEffectContext*) {}

    CEkAppFxDesc* getDescriptor() const { return m_descriptor; }
    IEkAssetPackageManager* getAssetPackageManager() const { return m_assetPackageManager; }
    void setAssetPackageManager(IEkAssetPackageManager* manager)
    {
        m_assetPackageManager = manager;
    }
    int64_t getFilterId() const { return m_filterId; }
    void setFilterId(int64_t id) { m_filterId = id; }
    int64_t getCreationSequence() const { return m_creationSequence; }
    void setCreationSequence(int64_t sequence) { m_creationSequence = sequence; }

    // Own value, else the descriptor's value for the engine id, else the default.
    bool getParamVal(const char* name, SEkFxParamVal* value) const;
    void setParamVal(const char* name, const SEkFxParamVal& value, bool notify);
    bool getParamValAtTime(const char* name, int64_t time, SEkFxParamVal* value) const;

    int32_t getIntVal(const char* name) const;
    double getFloatVal(const char* name) const;
    bool getBooleanVal(const char* name) const;
    SEkColor getColorVal(const char* name) const;
    CEkString getStringVal(const char* name) const;
    // With a reference added.
    CEkFxArbitraryData* getArbDataVal(const char* name) const;
    int32_t getIntValAtTime(const char* name, int64_t time) const;
    double getFloatValAtTime(const char* name, int64_t time) const;
    bool getBooleanValAtTime(const char* name, int64_t time) const;
    SEkColor getColorValAtTime(const char* name, int64_t time) const;
    CEkString getStringValAtTime(const char* name, int64_t time) const;
    void setIntVal(const char* name, int32_t value);
    void setFloatVal(const char* name, double value);
    void setBooleanVal(const char* name, bool value);
    void setColorVal(const char* name, const SEkColor& value);
    void setStringVal(const char* name, const CEkString& value);
    void setArbDataVal(const char* name, CEkFxArbitraryData* value);
    void setMenuVal(const char* name, int32_t index);
    void setParamValue(const char* name, const SEkFxParamVal& value);

    // The selected item's id, empty outside the items.
    CEkString getMenuVal(const char* name) const;
    void setMenuValByName(const char* name, const CEkString& itemId);

    float getFilterIntensity() const;
    void setFilterIntensity(float intensity);
    bool getRegional() const;
    void setRegional(bool enabled);
    bool getInverseRegion() const;
    void setInverseRegion(bool inverse);
    bool getIgnoreBackground() const;
    void setIgnoreBackground(bool ignore);
    float getRegionalFeatherWidth() const;
    void setRegionalFeatherWidth(float width);
    int getRegionCoordinateSystemType() const;
    void setRegionCoordinateSystemType(int type);
    void getRegionData(CEkMaskGeneratorRegionInfo** regions) const;
    int getAuxiliaryFileCount() const;
    CEkString getAuxiliaryFilePath(int index) const;

    void setExprVar(const CEkString& name, const CEkVariant& value);
    CEkVariant getExprVar(const CEkString& name) const;
    void removeExprVar(const CEkString& name);
    // A new variable object with a copy of the variables, null without any.
    void getExprVarCtx(CEkFxArbitraryData** variables) const;
    // Refuses this instance and any instance that already reaches this one
    // through its links, which would set variables around a circle.
    bool addLinkedInstance(CEkAppFxInstance* instance);

    void getEngineEffect(IEkEffectContext** context, bool create);
    void getRegionEffect(IEkEffectDescriptor* storyboardDescriptor, IEkEffectContext** context,
                         bool create);
    // Releases both engine contexts, once; no context is created afterwards.
    void releaseEngineEffects(IEkProjectContext* context);

    bool setKeyframe(const char* name, int64_t time, const SEkFxParamVal& value);
    bool setFloatValAtTime(const char* name, double value, int64_t time);
    bool copyKeyframesFrom(const char* name, EkFxKeyframeList keyframes);
    bool removeAllKeyframes(const char* name);
    bool hasKeyframe(const char* name) const;
    void getKeyframes(const char* name, EkFxKeyframeList* keyframes) const;
    // Mode 0 the time itself, bit 0x1 the latest before, bit 0x2 the earliest
    // after; -1 when there is none.
    int64_t findKeyframeTime(const char* name, int64_t time, int mode) const;

protected:
    ~CEkAppFxInstance() override;

private:
    // A value the instance holds for one parameter of its descriptor.
    struct StoredValue {
        bool set = false;
        int32_t engineId = 0;
        SEkFxParamVal value;
    };

    using Param = CEkAppFxDesc::Param;
    // The descriptor's entry of a name, logging undefined names. Its name is
    // the one to store: it outlives the caller's text.
    const Param* paramOf(const char* name) const;
    const SEkFxMenuDef* menuOf(const char* name) const;
    bool rejectsNaN(const CEkByteArray& name, const SEkFxParamVal& value) const;
    // Callers hold the lock.
    void plainValueLocked(const Param& param, SEkFxParamVal* value) const;
    bool evaluateKeyframes(const SEkFxKeyframes& record, int64_t time, SEkFxParamVal* value) const;
    void applyKeyframesToSettings(IEkEffectSettings* settings) const;
    bool applyCommonParamToSettings(IEkEffectSettings* settings, int32_t id,
                                    const SEkFxParamVal& value) const;
    bool reaches(const CEkAppFxInstance* target) const;
    void contextOf(IEkEffectContext** slot, IEkEffectDescriptor* descriptor,
                   IEkEffectContext** context, bool create);

    bool m_released = false;
    CEkAppFxDesc* m_descriptor;
    IEkAssetPackageManager* m_assetPackageManager = nullptr;
    bool m_ownsEngineContext = false;
    bool m_contextFlag = false;
    int64_t m_filterId = -1;
    int64_t m_creationSequence = -1;
    IEkEffectContext* m_effectContext = nullptr;
    IEkEffectContext* m_regionContext = nullptr;

    mutable std::shared_mutex m_lock;
    bool m_intensityBlend = false;
    // By the parameter's index in the descriptor, which never changes after
    // the descriptor's init; settings receive them in that order.
    std::vector<StoredValue> m_values;
    std::map<CEkByteArray, SEkFxKeyframes> m_keyframes;
    CEkExpressionVarCtx::Variables m_exprVars;
    std::unordered_set<CEkAppFxInstance*> m_linked;
};
