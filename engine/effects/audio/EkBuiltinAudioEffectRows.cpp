/*
 * Lists the built-in audio effects as a constant table that pairs each registry name with the
 * functions creating its descriptor and its effect. EkBuiltinAudioEffectRows hands the table out
 * for registration.
 */
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEcho.h"
#include "engine/effects/audio/EkAudioEq.h"
#include "engine/effects/audio/EkAudioMixer.h"
#include "engine/effects/audio/EkAudioReverb.h"
#include "engine/effects/audio/EkAudioSoundTouch.h"
#include "engine/effects/audio/EkAudioWahwah.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/audio/EkCustomAudioEffect.h"

namespace {

// Uses one Descriptor type for both functions, so a descriptor created alone and the one bound to
// a new effect describe the same parameters and flags.
template <typename Effect, typename Descriptor>
constexpr SEkBuiltinAudioEffectEntry row(const char* name)
{
    return {name, EkCreateBuiltinAudioEffectDescriptor<Descriptor>,
            EkCreateBuiltinAudioEffect<Effect, Descriptor>};
}

// The names are lookup keys: CEkCustomAudioEffect creates its converter by asking for
// "audio_copier", so renaming that row would leave it without conversion.
const SEkBuiltinAudioEffectEntry kRows[] = {
    row<CEkAudioCopier, CEkAudioCopierDesc>("audio_copier"),
    row<CEkAudioMixer, CEkAudioMixerDesc>("audio_mixer"),
    row<CEkAudioFading, CEkAudioFadingDesc>("audio_fading"),
    row<CEkAudioEcho, CEkAudioEchoDesc>("audio_echo"),
    row<CEkAudioSoundTouch, CEkAudioSoundTouchDesc>("audio_soundtouch"),
    row<CEkAudioReverb, CEkAudioReverbDesc>("audio_reverb"),
    row<CEkAudioWahwah, CEkAudioWahwahDesc>("audio_wahwah"),
    row<CEkAudioEq, CEkAudioEqDesc>("audio_equalizer"),
    row<CEkAudioVolume, CEkAudioVolumeDesc>("audio_volume"),
    row<CEkCustomAudioEffect, CEkCustomAudioEffectDesc>("custom_audio_effect"),
};

} // namespace

SEkBuiltinAudioEffectRows EkBuiltinAudioEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
