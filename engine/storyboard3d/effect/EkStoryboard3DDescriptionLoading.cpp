#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

namespace {

// The outcome of reading a description document.
struct SParsedDescription {
    // The scene of the first "storyboard3d" element; null without one.
    CEkStoryboard3DScene* scene = nullptr;
    // The document is not well formed: nothing of it may be kept.
    bool failed = false;
};

SParsedDescription parseDescription(CEkStoryboard3DSceneEnvironment* registry,
                                    CEkXmlStreamReader& reader, double durationMs, bool transition)
{
    SParsedDescription parsed;
    while (!reader.atEnd() && !parsed.scene) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("storyboard3d") == reader.name())
            parsed.scene = CEkStoryboard3DScene::create(registry, reader, durationMs, transition);
        else
            reader.skipCurrentElement();
    }
    if (reader.error() != CEkXmlStreamReader::ErrorNone) {
        ekCritical() << "Failed to parse the 3D storyboard description: " << reader.errorString();
        delete parsed.scene;
        parsed.scene = nullptr;
        parsed.failed = true;
    }
    return parsed;
}

} // namespace

void CEkStoryboard3DEffectContext::useRegistry(
    const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry, bool clearCache)
{
    if (registry == m_sceneRegistry)
        return;
    // A description goes back to the registry it was read with, and refers
    // to that registry's effect types while it lives.
    releaseDescription(clearCache);
    m_sceneRegistry = registry;
}

void CEkStoryboard3DEffectContext::loadDescriptionFile(
    const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry, const CEkString& path,
    double durationMs, bool transition, bool clearCache)
{
    useRegistry(registry, clearCache);
    if (m_fromFile && path == m_descriptionPath)
        return;
    releaseDescription(clearCache);
    m_fromFile = true;
    if (!registry)
        return;

    const auto remember = [this, &path](CEkStoryboard3DScene* description) {
        m_description = description;
        m_descriptionPath = path;
        m_descriptionFolder = CEkFileInfo(path).path();
        if (description)
            recreateFilterInstances();
    };
    if (CEkStoryboard3DScene* shared = registry->scenes->acquire(path)) {
        remember(shared);
        return;
    }
    if (!CEkFileInfo::exists(path)) {
        ekCritical() << "Description file " << path << " doesn't exists!";
        return;
    }
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open file " << path << " due to " << file.errorString();
        return;
    }
    CEkXmlStreamReader reader(&file);
    const SParsedDescription parsed =
        parseDescription(registry.get(), reader, durationMs, transition);
    file.close();
    if (parsed.failed)
        return;
    if (!parsed.scene) {
        // Refused (logged); the path is remembered, so the file is not read
        // again while it is asked for.
        registry->scenes->add(path, nullptr);
        remember(nullptr);
        return;
    }
    // A context of another render thread may have entered the same path
    // meanwhile: then its description is taken and ours is deleted.
    remember(registry->scenes->addOrAcquire(path, parsed.scene));
}

void CEkStoryboard3DEffectContext::loadDescriptionString(
    const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry, const CEkString& text,
    double durationMs, bool transition, bool clearCache)
{
    useRegistry(registry, clearCache);
    if (!m_fromFile && text == m_descriptionText)
        return;
    releaseDescription(clearCache);
    m_fromFile = false;
    CEkXmlStreamReader reader(text);
    const SParsedDescription parsed =
        parseDescription(registry.get(), reader, durationMs, transition);
    if (parsed.failed)
        return;
    m_description = parsed.scene;
    m_descriptionText = text;
    if (m_description)
        recreateFilterInstances();
}

void CEkStoryboard3DEffectContext::recreateFilterInstances()
{
    m_filterInstances = std::make_unique<CEkStoryboardInstanceContextCache>(
        isRealtime(),
        [this](const CEkByteArray& internalName, IEkEffectDescriptor** made) {
            *made = nullptr;
            IEkEffectDescriptor* own = nullptr;
            if (EkFailed(GetDescriptor(&own)) || !own)
                return;
            own->GetDependentEffectDescriptor(internalName, made);
            own->Release();
        },
        m_expressionVariables);
}
