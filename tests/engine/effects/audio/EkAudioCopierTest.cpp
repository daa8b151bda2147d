/*
 * Checks the audio_copier effect against the ffmpeg command line, then its cache of conversions,
 * then the input conversion that EkRenderAudioEffect does ahead of a mixer. For the first,
 * makeSource has ffmpeg write tones to a raw file and loads the same bytes; copy sends them
 * through the effect, reference sends the file through ffmpeg filters, and expectClose compares
 * the two sample by sample. The file must therefore exist before reference runs, and an ffmpeg
 * command must be available. The cache and mixer tests work on small literal buffers instead.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"
#include "tests/engine/media/EkMediaTestSupport.h"

#include "engine/effects/audio/EkAudioCopier.h"

#include <fstream>
#include <string>

namespace {

// A tone of its own in every channel of a layout as raw interleaved float,
// its path and samples.
struct SEkRawSource {
    // reference gives this file to ffmpeg, so both sides of a comparison start from the same
    // bytes.
    std::string path;
    std::vector<float> interleaved;
};

SEkRawSource makeSource(const std::string& layout, int channels)
{
    SEkRawSource source;
    source.path = EkTestFolder() + "/" + layout + ".f32";
    std::string tones;
    // Channel c sounds at 300 + 170 * c Hz: 300 and 470 for stereo, up to 1150 for the sixth
    // channel of 5.1. A swapped or dropped channel thus shows up as a wrong tone. The bar
    // separates the channels' expressions in aevalsrc.
    for (int c = 0; c < channels; ++c)
        tones +=
            (c ? "|" : "") + std::string("0.9*sin(") + std::to_string(300 + 170 * c) + "*2*PI*t)";
    // A tenth of a second at 48000 Hz is 4800 frames, so the stereo source loads as 9600 floats.
    EkReadCommandOutput("ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc=" + tones +
                        ":c=" + layout + ":s=48000:d=0.1\" -f f32le '" + source.path + "'");
    std::ifstream in(source.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    source.interleaved.resize(bytes.size() / sizeof(float));
    std::memcpy(source.interleaved.data(), bytes.data(), bytes.size());
    // planarOf divides by the channel count, so the data has to end on a whole frame.
    EXPECT_EQ(source.interleaved.size() % size_t(channels), 0u);
    return source;
}

// ffmpeg's conversion of the raw source through filters, as raw output.
template <typename Sample>
std::vector<Sample> reference(const SEkRawSource& source, const std::string& layout,
                              const std::string& filters, const std::string& outputFormat)
{
    // Raw input carries no header, so its rate and layout must be spelled out here; the trailing
    // dash sends the result to standard output.
    const std::string bytes = EkReadCommandOutput(
        "ffmpeg -nostdin -v error -f f32le -ar 48000 -ch_layout " + layout + " -i '" + source.path +
        "' -af \"" + filters + "\" -f " + outputFormat + " -");
    std::vector<Sample> values(bytes.size() / sizeof(Sample));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(Sample));
    return values;
}

std::vector<float> planarOf(const std::vector<float>& interleaved, size_t channels)
{
    const size_t count = interleaved.size() / channels;
    std::vector<float> planar(interleaved.size());
    // Sample i of channel c moves to c * count + i: {L0, R0, L1, R1} has a count of 2 and becomes
    // {L0, L1, R0, R1}.
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c)
            planar[c * count + i] = interleaved[i * channels + c];
    return planar;
}

EkRef<IEkAudioSamples> copy(IEkAudioEffect* copier, IEkAudioSamples* input, int32_t format,
                            int32_t channels, const std::vector<int32_t>& map = {})
{
    // New settings on each call keep one conversion's format or map from carrying over into the
    // next.
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(copier);
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(format));
    settings->SetIntVal(EkAudioCopierParamChannelCount, channels);
    settings->SetIntArray(EkAudioCopierParamChannelMap, map.data(), int(map.size()));
    IEkAudioSamples* output = nullptr;
    // Render is called directly and not through EkRenderAudioEffect, so the copier gets the input
    // in its own format with nothing converted ahead of it.
    EXPECT_EQ(copier->Render(&input, 1, settings.get(), nullptr, 0, &output), EkOk);
    return EkRef<IEkAudioSamples>(output);
}

// Comparing as double lets one helper serve 16-bit and float samples. The sizes are checked first
// because the loop indexes both vectors by the length of the first. A failed ASSERT leaves this
// helper but not the test that called it.
template <typename Sample>
void expectClose(const std::vector<Sample>& actual, const std::vector<Sample>& expected,
                 double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(double(actual[i]), double(expected[i]), tolerance) << "sample " << i;
}

} // namespace

TEST(EkAudioCopier, ConvertsAsFfmpegDoes)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> copier = rig.effect("audio_copier");
    const SEkRawSource stereo = makeSource("stereo", 2);
    EkRef<IEkAudioSamples> planar =
        rig.samples(EK_SAMPLE_FMT_FLTP, 48000, 2, planarOf(stereo.interleaved, 2));

    EkRef<IEkAudioSamples> packed = copy(copier.get(), planar.get(), EK_SAMPLE_FMT_S16, 2);
    EXPECT_EQ(packed->GetSampleRate(), 48000);
    EXPECT_EQ(packed->GetActualSampleCount(), planar->GetActualSampleCount());
    // Rounding may differ from ffmpeg's by one 16-bit step.
    expectClose(EkAudioEffectRig::values<int16_t>(packed.get()),
                reference<int16_t>(stereo, "stereo", "aresample", "s16le"), 1);

    // A map picks input channels; one longer than the input is cut to it.
    EkRef<IEkAudioSamples> right = copy(copier.get(), planar.get(), EK_SAMPLE_FMT_FLT, 1, {1});
    expectClose(EkAudioEffectRig::values<float>(right.get()),
                reference<float>(stereo, "stereo", "pan=mono|c0=c1", "f32le"), 1e-6);
    // Entries 5 and 6 name channels a stereo input does not have. Cut to two entries the map is
    // {1, 0}, the same swap the pan filter makes.
    EkRef<IEkAudioSamples> swapped =
        copy(copier.get(), planar.get(), EK_SAMPLE_FMT_FLT, 2, {1, 0, 5, 6});
    expectClose(EkAudioEffectRig::values<float>(swapped.get()),
                reference<float>(stereo, "stereo", "pan=stereo|c0=c1|c1=c0", "f32le"), 1e-6);

    // 5.1 folds down with the centre at 1.414 and no normalisation.
    const SEkRawSource surround = makeSource("5.1", 6);
    EkRef<IEkAudioSamples> six = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 6, surround.interleaved);
    EkRef<IEkAudioSamples> folded = copy(copier.get(), six.get(), EK_SAMPLE_FMT_FLT, 2);
    // swresample scales its mixing matrix down when the gains of an output channel sum above
    // rematrix_maxval. Left at 1 plus centre at 1.414 already makes 2.414, so the high limit of
    // 1000 keeps the gains as they are.
    expectClose(EkAudioEffectRig::values<float>(folded.get()),
                reference<float>(surround, "5.1",
                                 "aresample=center_mix_level=1.414:rematrix_maxval=1000,"
                                 "aformat=channel_layouts=stereo",
                                 "f32le"),
                1e-5);
}

TEST(EkAudioCopier, KeepsTheFiveMostRecentConversions)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("audio_copier");
    // The count of built contexts belongs to the concrete class, not to the interface the rig
    // returns.
    auto* copier = dynamic_cast<CEkAudioCopier*>(effect.get());
    ASSERT_NE(copier, nullptr);
    EkRef<IEkAudioSamples> input =
        rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{0.5f, -0.5f, 0.25f, 0});
    // Input, rate and channel count stay the same throughout, so the output format alone tells the
    // conversions apart.
    const int32_t formats[] = {EK_SAMPLE_FMT_U8,  EK_SAMPLE_FMT_S16,  EK_SAMPLE_FMT_S32,
                               EK_SAMPLE_FMT_DBL, EK_SAMPLE_FMT_FLTP, EK_SAMPLE_FMT_DBLP};
    for (int i = 0; i < 5; ++i)
        copy(effect.get(), input.get(), formats[i], 2);
    EXPECT_EQ(copier->contextsBuilt(), 5);
    // The first is still cached and becomes the most recent again.
    copy(effect.get(), input.get(), formats[0], 2);
    EXPECT_EQ(copier->contextsBuilt(), 5);
    // A sixth evicts the least recent: the second conversion.
    copy(effect.get(), input.get(), formats[5], 2);
    EXPECT_EQ(copier->contextsBuilt(), 6);
    // After the sixth build the cache holds, oldest first, S32, DBL, FLTP, U8, DBLP. Finding U8
    // here shows that the earlier hit renewed its place; eviction by age of creation would have
    // dropped it.
    copy(effect.get(), input.get(), formats[0], 2);
    EXPECT_EQ(copier->contextsBuilt(), 6);
    // S16 was the one evicted, so asking for it again costs a seventh build.
    copy(effect.get(), input.get(), formats[1], 2);
    EXPECT_EQ(copier->contextsBuilt(), 7);
}

TEST(EkRenderAudioEffect, ConvertsInputsToWhatTheEffectAccepts)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    const float gain = 1;
    settings->SetFloatArray(-100, &gain, 1);
    // A mono double input reaches the 16-bit-or-float stereo mixer as 16-bit
    // stereo, each side at -3 dB as the resampler spreads mono.
    EkRef<IEkAudioSamples> mono =
        rig.samples(EK_SAMPLE_FMT_DBL, 48000, 1, std::vector<double>{0.5, -0.25});
    IEkAudioSamples* inputs[] = {mono.get(), mono.get()};
    IEkAudioSamples* output = nullptr;
    ASSERT_EQ(EkRenderAudioEffect(mixer.get(), rig.manager(), inputs, 2, settings.get(), nullptr, 0,
                                  &output),
              EkOk);
    EkRef<IEkAudioSamples> mixed(output);
    EXPECT_EQ(mixed->GetSampleFormat(), EK_SAMPLE_FMT_S16);
    EXPECT_EQ(mixed->GetChannelCount(), 2);
    // Mono 0.5 is 16384 in 16 bits, and at -3 dB (times 0.7071) gives 11585 a side; the same
    // buffer fills both inputs, so the mix is 23170. Likewise -0.25 gives -5793, and twice that is
    // -11586.
    EXPECT_EQ(EkAudioEffectRig::values<int16_t>(mixed.get()),
              (std::vector<int16_t>{23170, 23170, -11586, -11586}));

    // Rates are not converted: the effect's own check refuses them.
    EkRef<IEkAudioSamples> other =
        rig.samples(EK_SAMPLE_FMT_DBL, 44100, 1, std::vector<double>{0.5, -0.25});
    IEkAudioSamples* rates[] = {mono.get(), other.get()};
    EXPECT_EQ(EkRenderAudioEffect(mixer.get(), rig.manager(), rates, 2, settings.get(), nullptr, 0,
                                  &output),
              EkErrInvalidArg);
    // The buffer is the one accepted above, so the number of inputs is what gets refused.
    std::vector<IEkAudioSamples*> many(513, mono.get());
    EXPECT_EQ(EkRenderAudioEffect(mixer.get(), rig.manager(), many.data(), 513, settings.get(),
                                  nullptr, 0, &output),
              EkErrInvalidArg);
    // A missing effect has an error code of its own, distinct from the one for bad inputs.
    EXPECT_EQ(
        EkRenderAudioEffect(nullptr, rig.manager(), inputs, 1, settings.get(), nullptr, 0, &output),
        EkErrNullPointer);
}
