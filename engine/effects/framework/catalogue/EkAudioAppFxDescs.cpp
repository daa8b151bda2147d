#include "engine/effects/framework/catalogue/EkAudioAppFxDescs.h"

#include <initializer_list>
#include <string>

namespace {

// The sound-touch engine's parameters.
enum SoundTouchParam : int32_t {
    TempoDelta = 100,
    PitchDelta = 200,
    RateDelta = 300,
    SpeechMode = 400,
    ApplyTempo = 500,
};

// A voice: a fixed pitch (and for some a fixed tempo) in speech mode.
void fixVoice(CEkAppFxDesc* desc, double pitch)
{
    EkFixAppFxEngineParams(desc, {
                                     {PitchDelta, SEkFxParamVal::fromFloat(pitch)},
                                     {SpeechMode, SEkFxParamVal::fromBool(true)},
                                 });
}

// A voice that also changes the tempo, which "Change Speed" can switch off.
void fixFastVoice(CEkAppFxDesc* desc, double tempo, double pitch)
{
    EkFixAppFxEngineParams(desc, {{TempoDelta, SEkFxParamVal::fromFloat(tempo)}});
    fixVoice(desc, pitch);
    EkDeclareAppFxParams(desc, {{"Change Speed", ApplyTempo}});
}

// Fixes consecutive engine parameters 100, 200, ... to the values.
void fixFloatsFrom100(CEkAppFxDesc* desc, std::initializer_list<double> values)
{
    int32_t id = 100;
    for (const double value : values) {
        EkFixAppFxEngineParams(desc, {{id, SEkFxParamVal::fromFloat(value)}});
        id += 100;
    }
}

} // namespace

void CEkAudioBasicTuningAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Tempo Delta", TempoDelta},
                                   {"Pitch Delta", PitchDelta},
                                   {"Rate Delta", RateDelta},
                                   {"Speech", SpeechMode},
                               });
}

void CEkMonsterVoiceAppFxDesc::defineParams()
{
    fixFastVoice(this, -30.0, -10.0);
}

void CEkMaleVoiceAppFxDesc::defineParams()
{
    fixVoice(this, -5.0);
}

void CEkCartoonVoiceAppFxDesc::defineParams()
{
    fixVoice(this, 7.0);
}

void CEkFemaleVoiceAppFxDesc::defineParams()
{
    fixVoice(this, 5.0);
}

void CEkFastCartoonVoiceAppFxDesc::defineParams()
{
    fixFastVoice(this, 75.0, 7.0);
}

void CEkAudioEchoAppFxDesc::defineParams()
{
    fixFloatsFrom100(this, {0.12, 0.5});
}

void CEkAudioWahwahAppFxDesc::defineParams()
{
    fixFloatsFrom100(this, {2.0, 30.0, 80.0, 3.0, 20.0});
}

void CEkAudioReverbAppFxDesc::defineParams()
{
    // The wet-only switch (700) keeps its engine default.
    fixFloatsFrom100(this, {70.0, 73.0, 50.0, 100.0, 0.0, -3.0});
}

void CEkAudioEqAppFxDesc::defineParams()
{
    // Bands 1 to 30 at 100 to 3000, then the overall gain.
    for (int32_t band = 1; band <= 30; ++band) {
        const std::string name = std::to_string(band) + " Band Gain";
        EkDeclareAppFxParams(this, {{name.c_str(), band * 100}});
    }
    EkDeclareAppFxParams(this, {{"Global Band Gain", 3100}});
}

void CEkAudioVolumeAppFxDesc::defineParams()
{
    // The left gain drives the engine's second channel factor.
    EkDeclareAppFxParams(this, {
                                   {"Left Gain", 200},
                                   {"Right Gain", 100},
                               });
}
