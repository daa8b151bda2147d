#include "engine/project/effects/EkProjAppFx.h"

#include "engine/project/effects/EkAppFxInstance.h"

CEkProjAppFx::CEkProjAppFx(int32_t objectType, CEkAppFxInstance* instance,
                           IEkProjectContext* context)
    : CEkProjObject(objectType, context), m_instance(instance)
{
}

CEkProjAppFx::~CEkProjAppFx()
{
    if (m_instance)
        m_instance->release();
}

void CEkProjAppFx::detach(IEkProjectContext* context)
{
    if (m_instance) {
        m_instance->releaseEngineEffects(context);
        m_instance->release();
        m_instance = nullptr;
    }
    CEkProjObject::detach(context);
}

CEkByteArray CEkProjAppFx::getBuiltinFxName() const
{
    return m_instance ? m_instance->getDescriptor()->getName() : CEkByteArray();
}

CEkString CEkProjAppFx::getInternalFxName() const
{
    return m_instance ? m_instance->getDescriptor()->getEngineEffectName() : CEkString();
}

CEkByteArray CEkProjAppFx::getInternalFxNameUtf8() const
{
    return m_instance ? m_instance->getDescriptor()->getEngineEffectNameUtf8() : CEkByteArray();
}
