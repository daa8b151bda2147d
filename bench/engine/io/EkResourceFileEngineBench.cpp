// 10^6 lookups of resource names: the engine's resource trees beside Qt's
// compiled resources, over the same files (packed by our packer and by rcc).
#include "engine/io/files/EkFile.h"
#include "tests/support/EkBuildPaths.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

bool EkRegisterResourceTree_benchlookup();

// Qt's resource initialiser must be named from the global namespace.
static void registerQtTree()
{
    Q_INIT_RESOURCE(lookup);
}

namespace {

constexpr int64_t kLookups = 1000000;

// Every file of the fixture as a ":/" name, in a fixed order.
const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = [] {
        const std::filesystem::path root =
            std::filesystem::path(EkBuildPath("EK_BENCH_BINARY_DIR")) / "lookup-fixture";
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            // The files at the top are rcc's input, not part of the tree.
            if (entry.is_regular_file() && entry.path().parent_path() != root)
                found.push_back(":/" + entry.path().lexically_relative(root).string());
        std::sort(found.begin(), found.end());
        return found;
    }();
    return list;
}

void registerTrees()
{
    static const bool registered = [] {
        registerQtTree();
        return EkRegisterResourceTree_benchlookup();
    }();
    (void)registered;
}

void ResourceFileExists_Ek(benchmark::State& state)
{
    std::vector<CEkString> engineNames;
    for (const std::string& name : names())
        engineNames.push_back(CEkString(name.c_str()));
    registerTrees();
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += CEkFile(engineNames[i]).exists();
        i = i + 1 == engineNames.size() ? 0 : i + 1;
    }
    if (found != state.iterations())
        state.SkipWithError("a name was not found");
}
BENCHMARK(ResourceFileExists_Ek)->Iterations(kLookups);

void ResourceFileExists_Qt(benchmark::State& state)
{
    std::vector<QString> qtNames;
    for (const std::string& name : names())
        qtNames.push_back(QString::fromStdString(name));
    registerTrees();
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += QFile(qtNames[i]).exists();
        i = i + 1 == qtNames.size() ? 0 : i + 1;
    }
    if (found != state.iterations())
        state.SkipWithError("a name was not found");
}
BENCHMARK(ResourceFileExists_Qt)->Iterations(kLookups);

} // namespace
