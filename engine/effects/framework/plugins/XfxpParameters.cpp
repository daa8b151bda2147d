/*
 * Builds the parameter side of an effect, first as descriptors that a plug-in defines by name,
 * then as instances made from them for each effect. A set descriptor owns its parameters and keeps
 * them in definition order. A set instance makes one parameter instance per descriptor and finds
 * it by name. Instances hold counted references to their descriptors, since part of their
 * properties stays linked to the descriptor's set.
 */
#include "engine/effects/framework/plugins/XfxpParameters.h"

#include "engine/effects/framework/plugins/XfxpClassSchemas.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"

namespace {

void defineParameterObjectType(CXfxpPropertySet& set, int type)
{
    set.defineValue(XfxpPropObjectType, XfxpTypeInt, true, 1, {CEkVariant(type)});
}

} // namespace

CXfxpParameterDescriptor::CXfxpParameterDescriptor(const char* name, int type)
    : CXfxpObject(7), m_name(name), m_type(type)
{
    defineParameterObjectType(m_properties, 7);
    m_properties.defineValue(XfxpPropName, XfxpTypeString, true, 1, {CEkVariant(m_name)});
    // The label starts out equal to the name, so a parameter has one even if the plug-in sets
    // none.
    m_properties.defineValue(XfxpPropLabel, XfxpTypeString, false, 1, {CEkVariant(m_name)});
    m_properties.defineValue(XfxpPropParamType, XfxpTypeInt, true, 1, {CEkVariant(type)});
}

const XfxpPropertySchema* CXfxpParameterDescriptor::propertySchema() const
{
    // The schema depends on the parameter type, so it cannot come from EkXfxpClassSchema(), which
    // gives null for type 7.
    return EkXfxpParameterSchema(m_type, false);
}

CXfxpParameterSetDescriptor::CXfxpParameterSetDescriptor() : CXfxpObject(5)
{
    defineParameterObjectType(m_properties, 5);
}

CXfxpParameterSetDescriptor::~CXfxpParameterSetDescriptor()
{
    // The map and the list point to the same objects, so the references are released through the
    // list alone.
    for (CXfxpParameterDescriptor* parameter : m_order)
        parameter->release();
}

const XfxpPropertySchema* CXfxpParameterSetDescriptor::propertySchema() const
{
    return EkXfxpClassSchema(5);
}

CXfxpParameterDescriptor* CXfxpParameterSetDescriptor::defineParameter(const char* name, int type)
{
    // The null test stands before the reads of the name, because evaluation stops at the first
    // condition that holds. A second definition of a name is refused and leaves the first one
    // unchanged.
    if (!name || type < XfxpParamInt || type > XfxpParamString || !*name || m_byName.count(name))
        return nullptr;
    auto* parameter = new CXfxpParameterDescriptor(name, type);
    m_byName.emplace(name, parameter);
    m_order.push_back(parameter);
    return parameter;
}

CXfxpParameterDescriptor* CXfxpParameterSetDescriptor::findParameter(const char* name) const
{
    const auto found = name ? m_byName.find(name) : m_byName.end();
    return found == m_byName.end() ? nullptr : found->second;
}

CXfxpParameterDescriptor* CXfxpParameterSetDescriptor::parameterAt(unsigned index) const
{
    // An index past the end gives null, so with three parameters the valid ones are 0 to 2.
    return index < m_order.size() ? m_order[index] : nullptr;
}

CXfxpParameterInstance::CXfxpParameterInstance(CXfxpParameterDescriptor* descriptor,
                                               CXfxpParameterSetInstance* set)
    : CXfxpObject(8), m_descriptor(descriptor), m_set(set)
{
    // The reference keeps the linked property set alive for as long as this instance exists. The
    // owning set is kept as a plain pointer, since a counted one would form a cycle.
    m_descriptor->addRef();
    defineParameterObjectType(m_properties, 8);
    CXfxpPropertySet* source = descriptor->propertySet();
    for (const auto& [id, type] :
         {std::pair{XfxpPropLabel, XfxpTypeString}, std::pair{XfxpPropParamHint, XfxpTypeString}}) {
        CEkVariant value;
        // Label and hint are copied, so the instance has values of its own. One that cannot be
        // read from the descriptor, such as a hint that was never given, is left undefined.
        if (source->getValue(id, 0, type, &value) == XfxpStatusOk)
            m_properties.defineValue(id, type, false, 1, {value});
    }
    std::vector<int> linked = {XfxpPropName, XfxpPropParamType, XfxpPropParamFlags,
                               XfxpPropParamDefault};
    const int type = descriptor->parameterType();
    // This relies on the numeric order of the types: those up to XfxpParamColor also have a
    // minimum and a maximum.
    if (type <= XfxpParamColor)
        linked.insert(linked.end(), {XfxpPropParamMin, XfxpPropParamMax});
    if (type == XfxpParamMenu)
        linked.push_back(XfxpPropParamMenuItems);
    if (type == XfxpParamString)
        linked.push_back(XfxpPropParamStringKind);
    // Linked properties refer to the descriptor's set instead of being copied from it.
    for (int id : linked)
        m_properties.link(id, source);
}

CXfxpParameterInstance::~CXfxpParameterInstance()
{
    m_descriptor->release();
}

const XfxpPropertySchema* CXfxpParameterInstance::propertySchema() const
{
    return EkXfxpParameterSchema(m_descriptor->parameterType(), true);
}

CXfxpParameterSetInstance::CXfxpParameterSetInstance(CXfxpParameterSetDescriptor* descriptor,
                                                     CXfxpVideoEffectInstance* instance)
    : CXfxpObject(6), m_descriptor(descriptor), m_instance(instance)
{
    m_descriptor->addRef();
    defineParameterObjectType(m_properties, 6);
    // The list is read only here, so a parameter defined on the descriptor later does not appear
    // in this set.
    for (unsigned i = 0; i < descriptor->parameterCount(); ++i) {
        CXfxpParameterDescriptor* parameter = descriptor->parameterAt(i);
        m_byName.emplace(parameter->name().constData(),
                         new CXfxpParameterInstance(parameter, this));
    }
}

CXfxpParameterSetInstance::~CXfxpParameterSetInstance()
{
    // Releases the reference that each parameter instance was created with. Each of them holds its
    // own reference to its descriptor, apart from the one to the set descriptor released last.
    for (auto& entry : m_byName)
        entry.second->release();
    m_descriptor->release();
}

const XfxpPropertySchema* CXfxpParameterSetInstance::propertySchema() const
{
    return EkXfxpClassSchema(6);
}

CXfxpParameterInstance* CXfxpParameterSetInstance::findParameter(const char* name) const
{
    // A null name ends up at end() like an unknown one, and both give null.
    const auto found = name ? m_byName.find(name) : m_byName.end();
    return found == m_byName.end() ? nullptr : found->second;
}
