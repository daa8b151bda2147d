/*
 * Manages one effect instance from adoption to release and answers name queries from the
 * descriptor cached beside it. The constructor takes both pointers, and detach clears them
 * together, so a null descriptor is what makes the name getters return empty values.
 */
#include "engine/project/effects/EkProjAppFx.h"

#include "engine/project/effects/EkAppFxInstance.h"

CEkProjAppFx::CEkProjAppFx(int32_t objectType, CEkAppFxInstance* instance,
                           IEkProjectContext* context)
    : CEkProjObject(objectType, context), m_instance(instance),
      m_descriptor(instance ? instance->getDescriptor() : nullptr)
{
}

CEkProjAppFx::~CEkProjAppFx()
{
    // Null after detach, which has already given the reference back, so the instance is not
    // released twice.
    if (m_instance)
        m_instance->release();
}

void CEkProjAppFx::detach(IEkProjectContext* context)
{
    if (m_instance) {
        // Must come before release: the instance is still needed here, and this may have been its
        // last reference.
        m_instance->releaseEngineEffects(context);
        m_instance->release();
        m_instance = nullptr;
        m_descriptor = nullptr;
    }
    CEkProjObject::detach(context);
}

CEkByteArray CEkProjAppFx::getBuiltinFxName() const
{
    return m_descriptor ? m_descriptor->getName() : CEkByteArray();
}

CEkString CEkProjAppFx::getInternalFxName() const
{
    return m_descriptor ? m_descriptor->getEngineEffectName() : CEkString();
}

CEkByteArray CEkProjAppFx::getInternalFxNameUtf8() const
{
    CEkByteArray name;
    getInternalFxNameUtf8(&name);
    return name;
}

void CEkProjAppFx::getInternalFxNameUtf8(CEkByteArray* name) const
{
    if (!m_descriptor) {
        *name = CEkByteArray();
        return;
    }
    const CEkByteArray& current = m_descriptor->getEngineEffectNameUtf8();
    if (!name->isSharedWith(current))
        *name = current;
}
