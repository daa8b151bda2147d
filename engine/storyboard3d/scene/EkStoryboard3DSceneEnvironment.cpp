/*
 * Turns description files into scenes that several users can share. acquireSceneFile first asks
 * the registry for the path and otherwise opens the file, has EkReadStoryboard3DScene parse it and
 * registers the result, so each successful call must be paired with releaseScene. The two name
 * lookups translate attribute text into numbers through tables that are filled on the first
 * lookup.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

// The owned types are only declared in the header, so construction and destruction have to stay
// here, where they are complete.
CEkStoryboard3DSceneEnvironment::CEkStoryboard3DSceneEnvironment()
    : effectTypes(std::make_unique<SEkStoryboardEffectDescRegistry>(true)),
      scenes(std::make_unique<CEkStoryboardObjectRegistry<CEkStoryboard3DScene>>())
{
}

// The scenes go before the effect types their effects point into.
CEkStoryboard3DSceneEnvironment::~CEkStoryboard3DSceneEnvironment()
{
    scenes.reset();
    effectTypes.reset();
}

void CEkStoryboard3DSceneEnvironment::fillNameTables()
{
    // call_once makes concurrent first lookups wait until both tables are full. Nothing changes
    // them afterwards, so the finds need no lock.
    std::call_once(m_namesFilled, [this] {
        static const char* const kGeometries[] = {"plane", "bilinearSurface", "bicubicSurface",
                                                  "cube",  "sphere",          "geometryLoader"};
        static const char* const kBlendings[] = {"normal", "multiply", "subtract",
                                                 "screen", "add",      "exclusion"};
        // A name's position is its number, so "cube" and "screen" both become 3. One loop fills
        // both tables: the arrays must keep equal length, and reordering them changes the numbers.
        for (int32_t i = 0; i < 6; ++i) {
            m_geometryTypeNames.emplace(CEkString::fromLatin1(kGeometries[i]), i);
            m_blendingModeNames.emplace(CEkString::fromLatin1(kBlendings[i]), i);
        }
    });
}

int32_t CEkStoryboard3DSceneEnvironment::geometryTypeFromName(const CEkString& name)
{
    fillNameTables();
    const auto found = m_geometryTypeNames.find(name);
    if (found != m_geometryTypeNames.end())
        return found->second;
    ekCritical() << "Invalid geometry type " << name;
    return -1;
}

int32_t CEkStoryboard3DSceneEnvironment::blendingModeFromName(const CEkString& name)
{
    fillNameTables();
    const auto found = m_blendingModeNames.find(name);
    if (found != m_blendingModeNames.end())
        return found->second;
    ekCritical() << "Invalid blending mode " << name;
    // The fallback is itself a valid number, so a caller cannot tell a wrong name from "normal",
    // unlike the -1 for geometry.
    return 0;
}

CEkStoryboard3DScene* CEkStoryboard3DSceneEnvironment::acquireSceneFile(const CEkString& path,
                                                                        double effectDuration,
                                                                        bool twoInputs)
{
    // On a hit, effectDuration and twoInputs are ignored: the scene keeps the values of the call
    // that read it.
    if (CEkStoryboard3DScene* shared = scenes->acquire(path))
        return shared;
    // Nothing is registered for a file that cannot be read: the next call
    // reads it again, so a description that appears later is picked up.
    if (!CEkFileInfo::exists(path)) {
        ekCritical() << "Description file " << path << " doesn't exists!";
        return nullptr;
    }
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open file " << path << " due to " << file.errorString();
        return nullptr;
    }
    CEkXmlStreamReader reader(&file);
    // A readable file without a "storyboard3d" element still gives a scene, and that empty scene
    // is registered under the path.
    CEkStoryboard3DScene* scene = EkReadStoryboard3DScene(this, reader, effectDuration, twoInputs);
    // Another user may have read the same path meanwhile; then its scene wins.
    return scenes->addOrAcquire(path, scene);
}

void CEkStoryboard3DSceneEnvironment::releaseScene(CEkStoryboard3DScene* scene)
{
    scenes->put(scene);
}

CEkStoryboard3DScene* EkReadStoryboard3DScene(CEkStoryboard3DSceneEnvironment* environment,
                                              CEkXmlStreamReader& reader, double effectDuration,
                                              bool twoInputs)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("storyboard3d") == reader.name())
            return CEkStoryboard3DScene::create(environment, reader, effectDuration, twoInputs);
        // Skipping goes to the matching end tag, so a "storyboard3d" nested inside another element
        // is never found; it has to be the outermost element.
        reader.skipCurrentElement();
    }
    return new CEkStoryboard3DScene(environment, effectDuration);
}
