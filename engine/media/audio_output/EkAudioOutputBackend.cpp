/*
 * Chooses between the ALSA device and the paced null device in two steps. A device description is
 * made first, probing ALSA unless the target rules it out, and it remembers the back end and
 * target it settled on. The factory made from that description then builds each device from the
 * same pair, so the choice is not made again per device.
 */
#include "engine/media/audio_output/EkAudioOutputBackend.h"

#include "engine/media/audio_output/EkAlsaAudioOutput.h"
#include "engine/media/audio_output/EkLinuxAudioOutputDeviceInfo.h"
#include "engine/media/audio_output/EkNullAudioOutput.h"

namespace {

// Makes devices of one back end for one target.
class CEkLinuxAudioOutputFactory : public CEkLightUnknown, public IEkAudioOutputFactory {
public:
    CEkLinuxAudioOutputFactory(EkAudioOutputBackend backend, const SEkAudioOutputTarget& target)
        : m_backend(backend), m_target(target)
    {
    }

    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkAudioOutputFactory)
            return EkGetInterface(static_cast<IEkAudioOutputFactory*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // No format check happens here; the null device rejects a bad one when it is started.
    EkResult CreateAudioOutput(const SEkAudioDeviceFormat& format, IEkAudioOutput** result) override
    {
        if (!result)
            return EkErrNullPointer;
        if (m_backend == EkAudioOutputAlsa)
            *result = new CEkAlsaAudioOutput(format, m_target);
        else
            *result = new CEkNullAudioOutput(format, m_target);
        return EkOk;
    }

private:
    EkAudioOutputBackend m_backend;
    // A copy, so a later EkSetAudioOutputTarget does not change the devices of this factory.
    SEkAudioOutputTarget m_target;
};

} // namespace

CEkAbstractAudioOutputDeviceInfo* CreateAudioOutputDeviceInfo()
{
    return CreateAudioOutputDeviceInfo(EkAudioOutputTarget());
}

CEkAbstractAudioOutputDeviceInfo* CreateAudioOutputDeviceInfo(const SEkAudioOutputTarget& target)
{
    if (target.backend != EkAudioOutputPacedNull) {
        // With EkAudioOutputAlsa createAlsa gives a description even if the PCM stays shut. With
        // EkAudioOutputAlsaOrNull it gives null then, and control falls through to the paced null
        // device.
        const bool keepWhenClosed = target.backend == EkAudioOutputAlsa;
        if (auto* info = CEkLinuxAudioOutputDeviceInfo::createAlsa(target, keepWhenClosed))
            return info;
    }
    return CEkLinuxAudioOutputDeviceInfo::createPacedNull(target);
}

void CreateAudioOutputFactory(const CEkAbstractAudioOutputDeviceInfo* device,
                              IEkAudioOutputFactory** result)
{
    if (!result)
        return;
    // dynamic_cast of a null pointer gives null, so no device and a foreign description take the
    // same branch.
    const auto* info = dynamic_cast<const CEkLinuxAudioOutputDeviceInfo*>(device);
    *result = info ? new CEkLinuxAudioOutputFactory(info->backend(), info->target())
                   : new CEkLinuxAudioOutputFactory(EkAudioOutputPacedNull, EkAudioOutputTarget());
}
