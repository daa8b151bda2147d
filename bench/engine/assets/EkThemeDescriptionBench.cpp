// Theme files read by the engine (_Ek) beside Qt's own tools on the same
// work; the shared main prints the ratios.
//  - ThemeParse: a theme.xml of 200 clip filters, each with a number, a
//    switch, a colour and a package path, read into the description (every
//    value converted by its parameter's type), beside QXmlStreamReader
//    reading the same file into a QVariantMap per filter. Target: 2.
//  - ResolvedTheme: asking a 16:9-only theme again for 9:16, which resolves
//    the ratio and finds the theme read before, beside one bare QHash
//    lookup. Target: one hash lookup.
#include "bench/engine/project/EkProjBenchContext.h"
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/assets/theme/EkThemeDescription.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kThemeId = "0badcafe-1234-4abc-8def-0000000011e1";
constexpr int kFilters = 200;
// Aspect-ratio flags.
constexpr uint32_t k16v9 = 1;
constexpr uint32_t k9v16 = 4;

// Every filter name gives this effect: four parameters of four types.
class BenchThemeFx : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Bench Filter"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override
    {
        addParam("Intensity", SEkFxParamDef::forFloat(100, 0.0, 0.0, 1.0));
        addParam("Inverse", SEkFxParamDef::forBool(101, false));
        addParam("Tint", SEkFxParamDef::forColor(102, SEkColor{0, 0, 0, 1}));
        addParam("Description File", SEkFxParamDef::forString(103, 2, CEkString()));
    }
};

std::string themeFolder()
{
    const std::string folder =
        std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/theme-bench/" + kThemeId;
    if (std::filesystem::exists(folder + "/theme.xml"))
        return folder;
    std::filesystem::create_directories(folder);
    std::ofstream xml(folder + "/theme.xml");
    xml << "<theme uuid=\"" << kThemeId
        << "\" minSdkVersion=\"3.0.0\" version=\"1\" supportedAspectRatio=\"16v9\">\n"
           "<clips><filterList>\n";
    for (int i = 0; i < kFilters; ++i)
        xml << "<filter name=\"Bench Filter\" occurrence=\"period\" firstIndex=\"" << i % 7
            << "\" period=\"3\">"
            << "<param id=\"Intensity\" value=\"0." << i % 10 << "\"/>"
            << "<param id=\"Inverse\" value=\"" << (i % 2 ? "true" : "false") << "\"/>"
            << "<param id=\"Tint\" value=\"0.5,0.25," << i % 10 << ",1\"/>"
            << "<param id=\"Description File\" value=\"fx/filter" << i
            << ".xml\" isPath=\"true\"/></filter>\n";
    xml << "</filterList></clips>\n</theme>\n";
    return folder;
}

// The bench's registry, whose every effect is the bench filter.
struct BenchRegistry {
    BenchRegistry()
    {
        filter.init(engine);
        context.videoFx = &filter;
    }
    ~BenchRegistry() { engine->Release(); }

    BenchEngine* engine = new BenchEngine;
    BenchThemeFx filter;
    EkProjBenchContext context;
};

void BM_ThemeParse_Ek(benchmark::State& state)
{
    const CEkString folder = CEkString::fromUtf8(themeFolder().c_str());
    BenchRegistry registry;
    for (auto _ : state) {
        CEkThemeDescription theme;
        theme.parse(folder, k16v9, &registry.context, CEkTranslationTable());
        benchmark::DoNotOptimize(theme.clipEffects.data());
    }
}

void BM_ThemeParse_Qt(benchmark::State& state)
{
    const QString path = QString::fromStdString(themeFolder() + "/theme.xml");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        QVariantList filters;
        QVariantMap current;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == QLatin1String("filter")) {
                if (!current.isEmpty())
                    filters.append(current);
                current.clear();
                for (const QXmlStreamAttribute& attribute : attributes)
                    current.insert(attribute.name().toString(), attribute.value().toString());
            }
            else if (reader.name() == QLatin1String("param")) {
                current.insert(attributes.value(QLatin1String("id")).toString(),
                               attributes.value(QLatin1String("value")).toString());
            }
        }
        filters.append(current);
        benchmark::DoNotOptimize(filters.size());
    }
}

void BM_ResolvedTheme_Ek(benchmark::State& state)
{
    const CEkString folder = CEkString::fromUtf8(themeFolder().c_str());
    BenchRegistry registry;
    CEkAssetPackageManager manager;
    manager.setProjectContext(&registry.context);
    CEkThemeAssetPackage package(EkAssetPackageStatus::Ready, CEkUuid(CEkString(kThemeId)),
                                 CEkString(kThemeId));
    package.load(folder);
    package.setDirectory(folder);
    package.loadTheme(&manager, k9v16);
    for (auto _ : state)
        benchmark::DoNotOptimize(package.loadTheme(&manager, k9v16));
}

void BM_ResolvedTheme_QHash(benchmark::State& state)
{
    QHash<uint32_t, const void*> themes;
    themes.insert(k16v9, &themes);
    uint32_t flag = k16v9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flag);
        benchmark::DoNotOptimize(themes.value(flag));
    }
}

} // namespace

BENCHMARK(BM_ThemeParse_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThemeParse_Qt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolvedTheme_Ek);
BENCHMARK(BM_ResolvedTheme_QHash);
