#pragma once

#include "engine/effects/framework/EkEffectDescriptor.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// The classification a string parameter carries for the application; the
// engine does not act on it.
enum EEkFxStringKind : int32_t {
    EkFxStringOther = 0,
    EkFxStringText = 1,   // a description text
    EkFxStringFile = 2,   // a file path
    EkFxStringFolder = 3, // a folder path
    EkFxStringId = 4,     // a package id, a list of ids or times
};

// The base of every built-in effect's descriptor. A descriptor class
// overrides the primary operations (flags, input counts, progress parameter,
// context factory, parameter definitions, dependents, typed empty objects);
// EkInitEffectDescriptor finishes it, after which it is only read.
class CEkBaseEffectDescriptor : public CEkLightUnknown, public IEkEffectDescriptor {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkBaseEffectDescriptor(const char* name);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    bool IsVideoEffect() override { return m_video; }
    EkResult GetInfo(SEkEffectInfo* info) override;
    EkResult CreateSettings(IEkEffectSettings** settings) override;
    EkResult CreateSettingsFromValues(IEkEffectSettings* source,
                                      IEkEffectSettings** settings) override;
    EkResult CreateContext(bool shared, IEkEffectContext** context) override;
    const SEkFxParamDef* GetParamDef(int32_t id) override;
    void GetParamDefs(std::vector<const SEkFxParamDef*>* definitions) override;
    int32_t GetArrayParamKind(int32_t id) override;
    bool HasDependentEffects() override { return false; }
    void GetDependentEffectNames(std::vector<CEkByteArray>*) override {}
    void GetDependentEffectDescriptor(const CEkByteArray& name,
                                      IEkEffectDescriptor** descriptor) override;
    void CreateArbitraryData(int32_t, CEkFxArbitraryData**) override {}

    const CEkByteArray& name() const { return m_name; }

    virtual int32_t getFlags() = 0;
    virtual int32_t getMinInputCount() { return 1; }
    virtual int32_t getMaxInputCount() { return 1; }
    // 0: the effect has no progress parameter.
    virtual int32_t getProgressParamId() { return 0; }

protected:
    ~CEkBaseEffectDescriptor() override;

    // EkErrNotImplemented: the effect keeps no context.
    virtual EkResult createEffectContext(IEkEffectContext** context);
    virtual void defineParameters() {}

    // Scalar ids must be above 0, array ids below 0; a definition breaking
    // its rules is dropped without a word.
    void defineObjectParam(int32_t id, CEkFxArbitraryData* defaultObject);
    void defineIntParam(int32_t id, int32_t defaultValue, int32_t minimum, int32_t maximum);
    void defineFloatParam(int32_t id, double defaultValue, double minimum, double maximum);
    void defineBooleanParam(int32_t id, bool defaultValue);
    void defineMenuParam(int32_t id, uint32_t defaultIndex, uint32_t itemCount);
    void defineStringParam(int32_t id, int32_t stringKind, const CEkString& defaultValue);
    void defineColorParam(int32_t id, const SEkColor& defaultValue);
    void definePosition2DParam(int32_t id, float x, float y);
    void definePosition3DParam(int32_t id, float x, float y, float z);
    void defineIntArrayParam(int32_t id);
    void defineFloatArrayParam(int32_t id);

private:
    friend void EkInitEffectDescriptor(CEkBaseEffectDescriptor* descriptor, bool video);

    void addDefinition(SEkFxParamDef&& definition);
    void addArrayDefinition(int32_t id, int32_t kind);
    void resolveDependentEffects();

    CEkByteArray m_name;
    bool m_video = true;
    // The first record of an id wins here; the list keeps every record.
    std::unordered_map<int32_t, const SEkFxParamDef*> m_definitionsById;
    std::vector<std::unique_ptr<SEkFxParamDef>> m_definitions;
    std::unordered_map<int32_t, int32_t> m_arrayKinds;
    std::map<CEkByteArray, IEkEffectDescriptor*> m_dependents;
};

// The second step of every create-descriptor function: records whether the
// effect is a video effect, lets the class define its parameters and
// resolves its dependent effects through the registry (recursively, as each
// dependent is a full descriptor). A dependent that cannot be made is logged
// and left out.
void EkInitEffectDescriptor(CEkBaseEffectDescriptor* descriptor, bool video);
