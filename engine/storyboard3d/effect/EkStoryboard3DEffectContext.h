#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

class CEkCafCacheManager;
class CEkExpressionVarCtx;
class CEkStoryboard3DModel;
class CEkStoryboard3DScene;
class CEkStoryboard3DSceneEnvironment;
class CEkStoryboardImageCache;
class CEkStoryboardInstanceContextCache;
class SEkStoryboard3DPreloader;
struct SEkStoryboard3DPhysicsState;
struct SEkStoryboard3DSceneMesh;
struct SEkStoryboardEffectInfo;
struct aiMesh;

// One use of the 3D storyboard effect: the description it renders (shared
// through the effect's scene registry when read from a file), the
// expression variables of the instance, the imported models of its model
// layers cached by path, their meshes' GPU buffers, and the host caches of
// images and image sequences that preloading fills (null until then; the
// effect's texture caches serve without them).
//
// A realtime context is preloaded on the effect's "sb3d preloader" thread:
// while its preload state is Queued that thread may be importing into its
// model cache, so the render thread touches its caches only once the state
// is Done (waitForPreload).
class CEkStoryboard3DEffectContext : public CEkBaseEffectContext {
public:
    static constexpr int32_t kImageCacheCapacity = 128;
    static constexpr int32_t kCafCacheCapacity = 1024;
    // Frames of a sequence preloading decodes ahead.
    static constexpr int32_t kCafPreloadFrames = 10;
    // Models kept when a description change only trims the cache.
    static constexpr size_t kTrimmedModelCount = 15;

    enum PreloadState : int32_t { Idle = 0, Queued = 1, Done = 2 };
    // Import flags of models (CEkStoryboard3DModel::Flag).
    enum ImportFlag : uint32_t { Uint32Indices = 1, LandmarkBones = 2, NoModelTextures = 4 };

    explicit CEkStoryboard3DEffectContext(IEkEffectDescriptor* descriptor);

    // The flag the descriptor's context creation was given: the context
    // renders live playback and is preloaded.
    bool isRealtime() { return IsShared(); }

    // Descriptions. A file is read once per scene registry and shared by use
    // count. The context keeps the registry while it holds a description of
    // it: the effect that made the registry may go first. A missing, unreadable or malformed file
    // leaves no description and is tried again on the next call. A file without a "storyboard3d"
    // element leaves none either and is not read again while its path is
    // asked for. clearCache: releasing the previous description releases
    // every cached model instead of trimming the cache.
    void loadDescriptionFile(const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry,
                             const CEkString& path, double durationMs, bool transition,
                             bool clearCache);
    void loadDescriptionString(const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry,
                               const CEkString& text, double durationMs, bool transition,
                               bool clearCache);
    // Gives the description back and drops the model caches: all of them
    // when `full`, else all but the newest kTrimmedModelCount (avatar face
    // and body models always stay).
    void releaseDescription(bool full);
    CEkStoryboard3DScene* description() const { return m_description; }
    // The instance contexts of the filters of the description's image
    // sources, made anew for every description loaded; null without one.
    CEkStoryboardInstanceContextCache* filterInstances() const { return m_filterInstances.get(); }
    const CEkString& descriptionPath() const { return m_descriptionPath; }
    const CEkString& descriptionFolder() const { return m_descriptionFolder; }
    const CEkString& resourceFolder() const { return m_resourceFolder; }
    void setResourceFolder(const CEkString& folder) { m_resourceFolder = folder; }

    // Copies the settings' variables, or clears ours when null.
    void setExpressionVariables(CEkExpressionVarCtx* variables);
    // Never null.
    CEkExpressionVarCtx* expressionVariables() const { return m_expressionVariables; }

    // Handed over by the effect before preloading.
    void setRendererFlags(bool supportsUint32Indices, bool instanceFlag,
                          std::array<int32_t, 6>* builtinModelHandles);
    bool supportsUint32Indices() const { return m_supportsUint32Indices; }
    bool instanceFlag() const { return m_instanceFlag; }

    // The imported model of a model layer, or null: the built-in fake-face
    // model of its name, else the cached or newly imported file under
    // `resourceFolder`. A failed import is not cached.
    CEkStoryboard3DModel* getScene(SEkStoryboardEffectInfo* geometryParams,
                                   const CEkString& resourceFolder, bool uint32Indices,
                                   bool instanceFlag);
    size_t cachedModelCount() const { return m_sceneCache.size(); }

    // The bone-physics state of a cached model for one instance number,
    // created empty on first use and kept while the model stays cached;
    // null for a model this context did not import with bone-physics
    // definitions.
    SEkStoryboard3DPhysicsState* physicsState(const CEkStoryboard3DModel& model, int32_t instance);
    size_t physicsModelCount() const { return m_physicsStates.size(); }

    // The GPU buffers of an imported mesh, made on first request on the
    // render thread; null (logged) without a current render context or when
    // a buffer cannot be made or mapped. `created` tells a first request.
    SEk3DVertexBufferDescriptor* getMeshBuffers(const CEkStoryboard3DModel& model,
                                                const SEkStoryboard3DSceneMesh& mesh, bool animated,
                                                uint32_t attributeRequest, bool* created);
    // Rewrites positions, normals and tangents of a mesh that morphs or is
    // skinned on the host; nothing for other meshes.
    void refreshMeshVertices(SEk3DVertexBufferDescriptor& buffers,
                             const CEkStoryboard3DModel& model,
                             const SEkStoryboard3DSceneMesh& mesh);
    size_t meshBufferCount() const { return m_meshBuffers.size(); }

    // The preloading work, run by the preloader's worker: the models, their
    // textures and the image sources of the description's layers, under the
    // resource folder the context was queued with.
    void preloadSceneResources();
    int32_t preloadState() const { return m_preloadState.load(); }
    bool isPreloaded() const { return preloadState() == Done; }
    // Blocks while the context is queued on or being preloaded by its
    // preloader; returns at once otherwise.
    void waitForPreload();

    CEkStoryboardImageCache* imageCache() const { return m_imageCache.get(); }
    CEkCafCacheManager* cafCache() const { return m_cafCache.get(); }
    // Created on first need.
    CEkStoryboardImageCache* ensureImageCache();
    CEkCafCacheManager* ensureCafCache();

protected:
    ~CEkStoryboard3DEffectContext() override;
    void releaseResources() override;
    // Lets the filters' engine effect contexts drop what they cache.
    void clearCachedResources() override;

private:
    friend class SEkStoryboard3DPreloader;

    using MeshBufferMap = std::unordered_map<const aiMesh*, SEk3DVertexBufferDescriptor>;
    using PhysicsStateMap =
        std::unordered_map<const CEkStoryboard3DModel*,
                           std::map<int32_t, std::unique_ptr<SEkStoryboard3DPhysicsState>>>;

    // Instance contexts for the filters of the new description; their
    // engine effect contexts come from the descriptor's dependents.
    void recreateFilterInstances();
    void useRegistry(const std::shared_ptr<CEkStoryboard3DSceneEnvironment>& registry,
                     bool clearCache);
    CEkStoryboard3DModel* getBuiltinModel(int32_t type, uint32_t importFlags, bool instanceFlag);
    void trimSceneCache();
    // Frees the GPU buffers of the model's meshes and deletes it.
    void evictModel(std::map<CEkString, std::unique_ptr<CEkStoryboard3DModel>>::iterator entry);
    SEk3DVertexBufferDescriptor* createMeshBuffers(const CEkStoryboard3DModel& model,
                                                   const SEkStoryboard3DSceneMesh& mesh,
                                                   bool animated, uint32_t attributeRequest);
    void preloadModelTextures(const CEkStoryboard3DModel& model);
    void preloadImage(const CEkString& path, bool sequence);

    bool m_fromFile = true;
    std::shared_ptr<CEkStoryboard3DSceneEnvironment> m_sceneRegistry;
    CEkStoryboard3DScene* m_description = nullptr;
    // Keyed by the description's parsed effects: goes before the description.
    std::unique_ptr<CEkStoryboardInstanceContextCache> m_filterInstances;
    CEkString m_descriptionPath;
    CEkString m_descriptionFolder;
    CEkString m_descriptionText;
    CEkString m_resourceFolder;
    // The resource folder when the context was queued: the render thread
    // sets m_resourceFolder every frame, also while the worker preloads.
    CEkString m_preloadFolder;
    CEkExpressionVarCtx* m_expressionVariables; // one reference of ours
    bool m_supportsUint32Indices = true;
    bool m_instanceFlag = true;
    std::array<int32_t, 6>* m_builtinModelHandles = nullptr; // the effect's
    // By full path; eviction walks it in this order.
    std::map<CEkString, std::unique_ptr<CEkStoryboard3DModel>> m_sceneCache;
    // Only models imported with bone-physics definitions have an entry.
    PhysicsStateMap m_physicsStates;
    MeshBufferMap m_meshBuffers;
    std::unique_ptr<CEkStoryboardImageCache> m_imageCache;
    std::unique_ptr<CEkCafCacheManager> m_cafCache;
    SEkStoryboard3DPreloader* m_preloader = nullptr; // not owned
    std::atomic<int32_t> m_preloadState{Idle};
    CEkSyncEvent m_preloadDone{true, false};
};

// For tests: runs before every model file import of any context (on the
// thread importing), so that a slow import can be staged. Null removes it.
using EkStoryboard3DModelImportHook = void (*)(const CEkString& path);
void EkSetStoryboard3DModelImportHookForTesting(EkStoryboard3DModelImportHook hook);
