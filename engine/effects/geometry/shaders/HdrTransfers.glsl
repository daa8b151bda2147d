// The HDR transfers between YUV signals and the engine's HDR working space
// (BT.709 primaries, gamma 2.4, 1.0 = 100 cd/m2). Included by the upload and
// packing stages; transfer codes: 1 SMPTE ST 2084 (PQ), 2 HLG, 0 none.

const vec3 kBt2020LumaWeights = vec3(0.2627, 0.678, 0.0593);
// Columns of the primaries conversions.
const mat3 kBt2020ToBt709 = mat3(1.6605, -0.1246, -0.0182, -0.5876, 1.1329, -0.1006, -0.0728,
                                 -0.0083, 1.1187);
const mat3 kBt709ToBt2020 = mat3(0.6274039, 0.069097288, 0.016391439, 0.32928303, 0.9195404,
                                 0.088013306, 0.043313067, 0.011362315, 0.89559525);

// Hable's filmic curve (A 0.15, B 0.5, C 0.1, D 0.2, E 0.02, F 0.3).
vec3 hable(vec3 x)
{
    return (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06) - 0.06666667;
}

vec3 encodeGamma(vec3 c)
{
    return pow(max(c, 0.0), vec3(1.0 / 2.4));
}

vec3 decodeGamma(vec3 c)
{
    return pow(max(c, 0.0), vec3(2.4));
}

float hlgEotfChannel(float c)
{
    return c <= 0.5 ? c * c / 3.0 : (exp((c - 0.5599107) / 0.17883277) + 0.28466892) / 12.0;
}

float hlgOetfChannel(float c)
{
    float s = max(12.0 * c, 0.0);
    return s <= 1.0 ? 0.5 * sqrt(s) : 0.17883277 * log(s - 0.28466892) + 0.5599107;
}

// Absolute luminance in cd/m2 from a PQ signal.
vec3 pqEotf(vec3 c)
{
    vec3 t = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 78.84375));
    t = max(t - 0.8359375, 0.0) / max(18.8515625 - 18.6875 * t, 1e-11);
    return max(pow(t, vec3(1.0 / 0.1593017578125)) * 10000.0, 0.0);
}

// A PQ signal from luminance relative to 10000 cd/m2.
vec3 pqInverseEotf(vec3 x)
{
    vec3 p = pow(max(x, 0.0), vec3(0.1593017578125));
    return pow((0.8359375 + 18.8515625 * p) / (1.0 + 18.6875 * p), vec3(78.84375));
}

// A decoded YUV signal into the working space; tone-mapped for SDR targets.
vec3 hdrTransfer(vec3 signal, int transferFunc, float masteringMaxLuminance,
                 float displayMaxLuminance, bool toneMap)
{
    vec3 c;
    float peak;
    if (transferFunc == 2) {
        c = vec3(hlgEotfChannel(signal.r), hlgEotfChannel(signal.g), hlgEotfChannel(signal.b));
        float luma = dot(c, kBt2020LumaWeights);
        c = kBt2020ToBt709 * (c * pow(luma, 0.2) * 1000.0 / displayMaxLuminance);
        peak = 10.0;
    }
    else if (transferFunc == 1) {
        c = kBt2020ToBt709 * pqEotf(signal) / displayMaxLuminance;
        peak = masteringMaxLuminance / 100.0;
    }
    else {
        return signal;
    }
    if (toneMap)
        c = hable(c) / hable(vec3(peak));
    return encodeGamma(c);
}

// A working-space colour into the transfer's signal; without a transfer,
// tone-mapped into SDR.
vec3 hdrInvertTransfer(vec3 c, int transferFunc)
{
    vec3 linear = decodeGamma(c);
    if (transferFunc != 1 && transferFunc != 2)
        return encodeGamma(hable(linear) / hable(vec3(10.0)));
    linear = kBt709ToBt2020 * (linear * 100.0);
    if (transferFunc == 1)
        return clamp(pqInverseEotf(linear / 10000.0), 0.0, 1.0);
    linear /= 1000.0;
    float luma = dot(linear, kBt2020LumaWeights);
    // Black has no luma to normalise by: it stays black.
    if (luma <= 0.0)
        return vec3(0.0);
    linear *= pow(luma, -1.0 / 6.0);
    return clamp(vec3(hlgOetfChannel(linear.r), hlgOetfChannel(linear.g),
                      hlgOetfChannel(linear.b)),
                 0.0, 1.0);
}
