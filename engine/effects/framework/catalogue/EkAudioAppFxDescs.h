#pragma once

#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

// The audio effects: a crossfade, the pitch and tempo changer with its voice
// presets, echo, wah-wah, reverb, the hand-over to the application, the
// equaliser and the two-channel volume.
inline constexpr SEkAppFxDescTraits kEkAudioFadingAppFx = {"Audio Fading", "Audio Fading",
                                                           "audio_fading", false, true};
class CEkAudioFadingAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioFadingAppFx> {};

inline constexpr SEkAppFxDescTraits kEkAudioBasicTuningAppFx =
    EkAudioAppFx("Audio Basic Tuning", "audio_soundtouch");
class CEkAudioBasicTuningAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioBasicTuningAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkMonsterVoiceAppFx =
    EkAudioAppFx("Monster Voice", "audio_soundtouch");
class CEkMonsterVoiceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMonsterVoiceAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkMaleVoiceAppFx =
    EkAudioAppFx("Male Voice", "audio_soundtouch");
class CEkMaleVoiceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkMaleVoiceAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkCartoonVoiceAppFx =
    EkAudioAppFx("Cartoon Voice", "audio_soundtouch");
class CEkCartoonVoiceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkCartoonVoiceAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkFemaleVoiceAppFx =
    EkAudioAppFx("Female Voice", "audio_soundtouch");
class CEkFemaleVoiceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFemaleVoiceAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkFastCartoonVoiceAppFx =
    EkAudioAppFx("Fast Cartoon Voice", "audio_soundtouch");
class CEkFastCartoonVoiceAppFxDesc final : public CEkCatalogueAppFxDesc<kEkFastCartoonVoiceAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkAudioEchoAppFx = EkAudioAppFx("Audio Echo", "audio_echo");
class CEkAudioEchoAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioEchoAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkAudioWahwahAppFx =
    EkAudioAppFx("Audio Wahwah", "audio_wahwah");
class CEkAudioWahwahAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioWahwahAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkAudioReverbAppFx =
    EkAudioAppFx("Audio Reverb", "audio_reverb");
class CEkAudioReverbAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioReverbAppFx> {
protected:
    void defineParams() override;
};

// Reports its engine effect's name, not its catalogue name.
inline constexpr SEkAppFxDescTraits kEkCustomAudioEffectAppFx = {
    "Audio Custom Effect", "custom_audio_effect", "custom_audio_effect", false, false};
class CEkCustomAudioEffectAppFxDesc final
    : public CEkCatalogueAppFxDesc<kEkCustomAudioEffectAppFx> {};

inline constexpr SEkAppFxDescTraits kEkAudioEqAppFx = EkAudioAppFx("Audio EQ", "audio_equalizer");
class CEkAudioEqAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioEqAppFx> {
protected:
    void defineParams() override;
};

inline constexpr SEkAppFxDescTraits kEkAudioVolumeAppFx =
    EkAudioAppFx("Audio Volume", "audio_volume");
class CEkAudioVolumeAppFxDesc final : public CEkCatalogueAppFxDesc<kEkAudioVolumeAppFx> {
protected:
    void defineParams() override;
};
