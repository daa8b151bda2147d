/*
 * Turns the vendor and renderer strings of a GL driver into small numeric ids. The vendor comes
 * from a substring search in one string, while family, series and model come from splitting the
 * other into words and applying the rules that its beginning picks. Those rules write the family
 * id first and add series and model as far as the words fit a pattern, so a partly recognised GPU
 * keeps zeros in the remaining fields. The two strings are read independently, and neither result
 * corrects the other.
 */
#include "engine/render/opengl/XraOglGpuIdentification.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits at spaces and hyphens and drops empty parts, so callers may read the first character of a
// word without a check: "Mali-T760" gives "Mali" and "T760".
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == ' ' || c == '-') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool same(const std::string& token, const char* word)
{
    return strcasecmp(token.c_str(), word) == 0;
}

bool beginsWith(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Reads the leading digits and stops at the first other character; text without leading digits
// gives 0.
int32_t number(const std::string& digits)
{
    return int32_t(std::strtol(digits.c_str(), nullptr, 10));
}

int32_t vendorOf(const std::string& vendor)
{
    // The search is case-sensitive, which keeps "ATI" from matching inside "Corporation" or
    // "Imagination".
    auto has = [&vendor](const char* name) { return vendor.find(name) != std::string::npos; };
    if (has("Qualcomm"))
        return XraGpuVendorQualcomm;
    if (has("ARM"))
        return XraGpuVendorArm;
    if (has("Imagination"))
        return XraGpuVendorImagination;
    if (vendor.rfind("NVIDIA", 0) == 0)
        return XraGpuVendorNvidia;
    if (has("ATI") || has("AMD"))
        return XraGpuVendorAmd;
    if (has("Intel"))
        return XraGpuVendorIntel;
    if (has("Vivante"))
        return XraGpuVendorVivante;
    if (has("Broadcom"))
        return XraGpuVendorBroadcom;
    return 0;
}

void setSeries(SXraGpuIdentification& gpu, int32_t series, const std::string& digits)
{
    gpu.seriesId = series;
    gpu.model = number(digits);
}

void identifyAdreno(const std::vector<std::string>& t, SXraGpuIdentification& gpu)
{
    gpu.familyId = 1;
    if (t.size() == 3 && same(t[1], "(TM)") && isDigits(t[2]))
        setSeries(gpu, 1, t[2]);
    else if (t.size() >= 2 && isDigits(t[1]))
        setSeries(gpu, 1, t[1]);
}

void identifyMali(const std::vector<std::string>& t, SXraGpuIdentification& gpu)
{
    gpu.familyId = 2;
    if (t.size() < 2)
        return;
    // "Mali-400" has two words and becomes series 2, while "Mali-400 MP" has three and becomes
    // series 3; both get model 400.
    if (isDigits(t[1])) {
        if (t.size() == 2)
            setSeries(gpu, 2, t[1]);
        else if (t.size() == 3 && same(t[2], "MP"))
            setSeries(gpu, 3, t[1]);
        return;
    }
    // Drops the letter: "T760" leaves "760" and gives series 4, model 760. The T rule wants
    // exactly two words, the G rule allows more to follow.
    const std::string rest = t[1].substr(1);
    if (t.size() == 2 && t[1][0] == 'T' && isDigits(rest))
        setSeries(gpu, 4, rest);
    else if (t[1][0] == 'G' && isDigits(rest))
        setSeries(gpu, 5, rest);
}

void identifyPowerVr(const std::vector<std::string>& t, SXraGpuIdentification& gpu)
{
    gpu.familyId = 3;
    if (t.size() != 3)
        return;
    const std::string& model = t[2];
    if (same(t[1], "SGX")) {
        // The suffix is cut off before the number is read: "544MP2" does not end in "MP", so it
        // falls to the second test and gives series 8, model 544.
        if (endsWith(model, "MP"))
            setSeries(gpu, 7, model.substr(0, model.size() - 2));
        else if (endsWith(model, "MP2"))
            setSeries(gpu, 8, model.substr(0, model.size() - 3));
        else if (isDigits(model))
            setSeries(gpu, 6, model);
    }
    else if (same(t[1], "Rogue")) {
        if (same(model, "Han"))
            gpu.seriesId = 9;
        else if (same(model, "Hood"))
            gpu.seriesId = 10;
        else if (model[0] == 'G' && isDigits(model.substr(1)))
            setSeries(gpu, 11, model.substr(1));
    }
}

void identifyFamily(const std::string& renderer, SXraGpuIdentification& gpu)
{
    const std::vector<std::string> t = tokens(renderer);
    const std::string first = t.empty() ? std::string() : t[0];
    if (same(first, "Adreno")) {
        identifyAdreno(t, gpu);
    }
    else if (same(first, "Mali")) {
        identifyMali(t, gpu);
    }
    else if (same(first, "PowerVR")) {
        identifyPowerVr(t, gpu);
    }
    else if (beginsWith(renderer, "Intel HD Graphics") ||
             beginsWith(renderer, "Intel(R) HD Graphics")) {
        gpu.familyId = 4;
        gpu.seriesId = 12;
        // "Intel HD Graphics 4000" has four words, so the last becomes model 4000; without a
        // number the model stays 0.
        if (t.size() == 4 && isDigits(t[3]))
            gpu.model = number(t[3]);
    }
    else if (beginsWith(renderer, "NVIDIA Tegra")) {
        gpu.familyId = 5;
        gpu.seriesId = 13;
    }
    else if (same(first, "Vivante")) {
        gpu.familyId = 6;
        if (t.size() >= 2 && beginsWith(t[1], "GC")) {
            // Collects the digits wherever they stand, so "GC7000L" gives 7000 and a name without
            // digits gives model 0.
            std::string digits;
            for (char c : t[1])
                if (c >= '0' && c <= '9')
                    digits += c;
            setSeries(gpu, 14, digits);
        }
    }
    else if (same(first, "VideoCore")) {
        gpu.familyId = 7;
        if (t.size() >= 3 && same(t[1], "IV") && same(t[2], "HW"))
            gpu.seriesId = 15;
    }
}

} // namespace

SXraGpuIdentification XraIdentifyGpu(const char* vendor, const char* renderer)
{
    SXraGpuIdentification gpu;
    gpu.vendorId = vendorOf(vendor ? vendor : "");
    identifyFamily(renderer ? renderer : "", gpu);
    return gpu;
}
