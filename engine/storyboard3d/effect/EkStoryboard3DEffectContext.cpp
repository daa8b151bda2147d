/*
 * Holds what one use of the 3D storyboard effect keeps between frames, and decides when it is
 * freed. getScene resolves a layer's model file to a built-in or cached model, importing it on a
 * miss. Mesh buffers and physics states hang off those models by raw pointer, so they are dropped
 * before the models are. releaseDescription is the common way out: it detaches from the preloader
 * first, then frees or trims the caches, then gives the description back.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFakeFaceRegistry.h"
#include "engine/storyboard3d/effect/EkStoryboard3DMeshBuffers.h"
#include "engine/storyboard3d/effect/EkStoryboard3DPreloader.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

#include <assimp/scene.h>

namespace {

// Atomic because it may be set on one thread while another is importing.
std::atomic<EkStoryboard3DModelImportHook> g_importHook{nullptr};

// Avatar models stay whatever the trimming: avatars switch among them.
bool isAvatarModel(const CEkString& path)
{
    static const CEkString kFace("avatar_face"), kBody("avatar_body");
    // Either the path's start or the file name may carry the mark: "res/avatar_body_2.fbx" matches
    // by name, while "res/avatar_face/a.fbx" does not match, since cache paths begin with the
    // resource folder.
    const CEkString name = path.mid(path.lastIndexOf(CEkChar('/')) + 1);
    return path.startsWith(kFace) || path.startsWith(kBody) || name.startsWith(kFace) ||
           name.startsWith(kBody);
}

} // namespace

void EkSetStoryboard3DModelImportHookForTesting(EkStoryboard3DModelImportHook hook)
{
    g_importHook.store(hook);
}

CEkStoryboard3DEffectContext::CEkStoryboard3DEffectContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), m_expressionVariables(new CEkExpressionVarCtx)
{
}

CEkStoryboard3DEffectContext::~CEkStoryboard3DEffectContext()
{
    // A context released without its resources' release still gives its
    // description and models back.
    releaseDescription(true);
    m_expressionVariables->release();
}

void CEkStoryboard3DEffectContext::releaseResources()
{
    releaseDescription(true);
    // The release above has emptied both caches; here the objects go too, and the ensure methods
    // make new ones if asked again.
    m_imageCache.reset();
    m_cafCache.reset();
}

void CEkStoryboard3DEffectContext::clearCachedResources()
{
    if (m_filterInstances)
        m_filterInstances->clearAllCachedResources();
}

void CEkStoryboard3DEffectContext::setExpressionVariables(CEkExpressionVarCtx* variables)
{
    // Copying into our own object keeps the pointer from expressionVariables() the same for the
    // context's whole life.
    if (variables)
        variables->CopyTo(m_expressionVariables);
    else
        m_expressionVariables->variables().clear();
}

void CEkStoryboard3DEffectContext::setRendererFlags(bool supportsUint32Indices, bool instanceFlag,
                                                    std::array<int32_t, 6>* builtinModelHandles)
{
    m_supportsUint32Indices = supportsUint32Indices;
    m_instanceFlag = instanceFlag;
    // Not owned: getBuiltinModel writes handles through this pointer, so the array must stay alive
    // while models are requested. With null, getScene treats built-in names as ordinary files.
    m_builtinModelHandles = builtinModelHandles;
}

CEkStoryboardImageCache* CEkStoryboard3DEffectContext::ensureImageCache()
{
    if (!m_imageCache)
        m_imageCache = std::make_unique<CEkStoryboardImageCache>(kImageCacheCapacity);
    return m_imageCache.get();
}

CEkCafCacheManager* CEkStoryboard3DEffectContext::ensureCafCache()
{
    if (!m_cafCache)
        m_cafCache = std::make_unique<CEkCafCacheManager>(kCafCacheCapacity);
    return m_cafCache.get();
}

void CEkStoryboard3DEffectContext::waitForPreload()
{
    // Idle returns at once too, so coming back from here does not prove that anything was
    // preloaded.
    if (m_preloadState.load() == Queued)
        m_preloadDone.wait();
}

void CEkStoryboard3DEffectContext::releaseDescription(bool full)
{
    // Only a queued context concerns its preloader: the preloader leaves
    // none queued when it goes.
    if (m_preloader && m_preloadState.load() == Queued)
        m_preloader->remove(this);
    if (full) {
        if (m_imageCache)
            m_imageCache->clear();
        if (m_cafCache)
            m_cafCache->clear();
    }
    // Set after the removal above, which depends on still seeing Queued.
    m_preloadState.store(Idle);

    if (full) {
        // Buffers and physics states are keyed by pointers into the models, so m_sceneCache is
        // cleared last.
        for (auto& entry : m_meshBuffers)
            EkReleaseStoryboard3DMeshBuffers(entry.second);
        m_meshBuffers.clear();
        m_physicsStates.clear();
        m_sceneCache.clear();
    }
    else {
        trimSceneCache();
    }

    // Without a description the stored path, folder and text stay as they are, and a repeated
    // release ends here.
    if (!m_description)
        return;
    m_filterInstances.reset();
    // A description read from a file is shared, so its use goes back to the registry; one parsed
    // from text belongs to this context and is deleted.
    if (m_fromFile && m_sceneRegistry)
        m_sceneRegistry->scenes->put(m_description);
    else
        delete m_description;
    m_description = nullptr;
    m_descriptionPath = CEkString();
    m_descriptionFolder = CEkString();
    m_descriptionText = CEkString();
    m_fromFile = true;
}

void CEkStoryboard3DEffectContext::evictModel(
    std::map<CEkString, std::unique_ptr<CEkStoryboard3DModel>>::iterator entry)
{
    // The model's mesh list is the way to its buffers, so this runs while the model still exists.
    // Meshes without an entry never had buffers made. `entry` is invalid after the call.
    for (const auto& mesh : entry->second->meshes()) {
        const auto buffers = m_meshBuffers.find(mesh.first);
        if (buffers == m_meshBuffers.end())
            continue;
        EkReleaseStoryboard3DMeshBuffers(buffers->second);
        m_meshBuffers.erase(buffers);
    }
    m_physicsStates.erase(entry->second.get());
    m_sceneCache.erase(entry);
}

void CEkStoryboard3DEffectContext::trimSceneCache()
{
    if (m_sceneCache.size() <= kTrimmedModelCount)
        return;
    // Eviction follows path order, not age. With 18 models, 3 must go: the walk passes over avatar
    // models and evicts the first 3 others. With 17 avatar models and 3 others, 5 are due but just
    // the 3 go, so the cache can stay above the limit.
    size_t toEvict = m_sceneCache.size() - kTrimmedModelCount;
    for (auto entry = m_sceneCache.begin(); entry != m_sceneCache.end() && toEvict > 0;) {
        if (isAvatarModel(entry->first)) {
            ++entry;
            continue;
        }
        // The iterator moves on before the erase, which invalidates only the erased element.
        evictModel(entry++);
        --toEvict;
    }
}

CEkStoryboard3DModel*
CEkStoryboard3DEffectContext::getBuiltinModel(int32_t type, uint32_t importFlags, bool instanceFlag)
{
    IEkStoryboard3DFakeFaceRegistry* registry = EkStoryboard3DFakeFaceRegistry();
    // A reference into the effect's array, so a handle registered here is found again by later
    // calls. `type` must be within 0..5.
    int32_t& handle = (*m_builtinModelHandles)[size_t(type)];
    if (!registry->registerModel(instanceFlag, type, handle)) {
        ekCritical() << "Failed to register builtin scene loader with type: " << type;
        return nullptr;
    }
    return registry->getModel(handle, instanceFlag, importFlags);
}

CEkStoryboard3DModel*
CEkStoryboard3DEffectContext::getScene(SEkStoryboardEffectInfo* geometryParams,
                                       const CEkString& resourceFolder, bool uint32Indices,
                                       bool instanceFlag)
{
    static const CEkString kModelFile("modelFile"), kReflectivity("reflectivity"),
        kWrapMode("animationWrapMode"), kFakeFace("fake-face.fbx"),
        kDefaultFakeFace("default-fake-face.fbx");
    if (!geometryParams)
        return nullptr;
    const CEkString modelFile = geometryParams->getStringParamAtStart(kModelFile, nullptr);
    if (modelFile.isEmpty())
        return nullptr;

    // The flags add up: with 32-bit indices "lip-fake-face.fbx" gets 1 | 2 = 3 and
    // "default-fake-face.fbx" 1 | 2 | 4 = 7. The suffix test also accepts a name with a folder in
    // front, while the built-in lookup below needs the exact name.
    uint32_t flags = uint32Indices ? uint32_t(Uint32Indices) : 0u;
    if (modelFile.endsWith(kFakeFace))
        flags |= LandmarkBones;
    if (modelFile == kDefaultFakeFace)
        flags |= LandmarkBones | NoModelTextures;
    const int32_t builtinType = EkStoryboard3DFakeFaceModelType(modelFile);
    // Built-in models stay out of m_sceneCache, and a null from the registry is returned without
    // trying a file.
    if (builtinType >= 0 && m_builtinModelHandles)
        return getBuiltinModel(builtinType, flags, instanceFlag);

    // Plain joining: the folder must bring its own trailing separator. The path alone is the key,
    // so a cached model keeps the flags and options of its first import.
    const CEkString path = resourceFolder + modelFile;
    const auto cached = m_sceneCache.find(path);
    if (cached != m_sceneCache.end())
        return cached->second.get();
    if (EkStoryboard3DModelImportHook hook = g_importHook.load())
        hook(path);
    const CEkStoryboard3DModel::Options options{
        geometryParams->getStringParamAtStart(kReflectivity, nullptr),
        geometryParams->getStringParamAtStart(kWrapMode, nullptr)};
    auto model = std::make_unique<CEkStoryboard3DModel>(path, &options, flags);
    if (!model->importer() || !model->aiScene())
        return nullptr;
    // The lookup is there for its side effect: it adds an empty entry, which physicsState needs to
    // find. The key stays valid because moving the unique_ptr leaves the model at its address.
    if (!model->bonePhysics().empty())
        m_physicsStates[model.get()];
    return m_sceneCache.emplace(path, std::move(model)).first->second.get();
}

SEkStoryboard3DPhysicsState*
CEkStoryboard3DEffectContext::physicsState(const CEkStoryboard3DModel& model, int32_t instance)
{
    const auto states = m_physicsStates.find(&model);
    if (states == m_physicsStates.end())
        return nullptr;
    // The state sits behind a unique_ptr, so the returned pointer survives other instances being
    // added, but not the model's eviction.
    std::unique_ptr<SEkStoryboard3DPhysicsState>& state = states->second[instance];
    if (!state)
        state = std::make_unique<SEkStoryboard3DPhysicsState>();
    return state.get();
}
