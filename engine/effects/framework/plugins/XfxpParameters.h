#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpObject.h"
#include "engine/effects/framework/plugins/XfxpPropertySet.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

class CXfxpVideoEffectInstance;

// What the owner of an effect instance implements to answer the plug-in's
// parameter value requests at render time; args are the plug-in's value
// pointers for the parameter's type.
class CXfxpVideoEffectInstanceCallback : public CEkRefCountedObjBase {
public:
    virtual bool getParameterValue(const CEkByteArray& name, double time, va_list args) = 0;
};

// One parameter a plug-in declared (object type 7).
class CXfxpParameterDescriptor : public CXfxpObject {
public:
    CXfxpParameterDescriptor(const char* name, int type);
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    const CEkByteArray& name() const { return m_name; }
    int parameterType() const { return m_type; }

private:
    CXfxpPropertySet m_properties{this};
    CEkByteArray m_name;
    int m_type;
};

// The parameters of an effect descriptor, by name and in definition order
// (object type 5).
class CXfxpParameterSetDescriptor : public CXfxpObject {
public:
    CXfxpParameterSetDescriptor();
    ~CXfxpParameterSetDescriptor() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }

    // Null for a null or empty name, a type outside 0..5 or a name in use.
    CXfxpParameterDescriptor* defineParameter(const char* name, int type);
    CXfxpParameterDescriptor* findParameter(const char* name) const;
    CXfxpParameterDescriptor* parameterAt(unsigned index) const;
    unsigned parameterCount() const { return unsigned(m_order.size()); }

private:
    CXfxpPropertySet m_properties{this};
    std::map<std::string, CXfxpParameterDescriptor*> m_byName;
    std::vector<CXfxpParameterDescriptor*> m_order;
};

class CXfxpParameterSetInstance;

// One parameter of an effect instance (object type 8): the descriptor's
// properties through links, a snapshot of its label and hint.
class CXfxpParameterInstance : public CXfxpObject {
public:
    CXfxpParameterInstance(CXfxpParameterDescriptor* descriptor, CXfxpParameterSetInstance* set);
    ~CXfxpParameterInstance() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    CXfxpParameterDescriptor* descriptor() const { return m_descriptor; }
    CXfxpParameterSetInstance* parameterSet() const { return m_set; }

private:
    CXfxpParameterDescriptor* m_descriptor;
    CXfxpParameterSetInstance* m_set;
    CXfxpPropertySet m_properties{this};
};

// The parameters of one effect instance (object type 6).
class CXfxpParameterSetInstance : public CXfxpObject {
public:
    CXfxpParameterSetInstance(CXfxpParameterSetDescriptor* descriptor,
                              CXfxpVideoEffectInstance* instance);
    ~CXfxpParameterSetInstance() override;
    const XfxpPropertySchema* propertySchema() const override;
    CXfxpPropertySet* propertySet() { return &m_properties; }
    CXfxpVideoEffectInstance* effectInstance() const { return m_instance; }
    CXfxpParameterInstance* findParameter(const char* name) const;

private:
    CXfxpParameterSetDescriptor* m_descriptor;
    CXfxpVideoEffectInstance* m_instance;
    CXfxpPropertySet m_properties{this};
    std::map<std::string, CXfxpParameterInstance*> m_byName;
};
