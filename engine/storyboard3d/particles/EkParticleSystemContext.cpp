/*
 * Runs one particle system: it obtains a description, builds an emitter for each entry in it and
 * answers the emitters' questions about controls set by name. Setters write to one set of controls
 * under a lock, and snapshotControls copies them to a second set that the render thread reads
 * without locking; position keys are the exception and are read live under the lock. A frame
 * therefore loads first, then takes the snapshot, then advances. Children are contexts of the same
 * class, kept in a live list and a pool under a mutex of their own.
 */
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard3d/particles/EkParticleDescRegistry.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename Map, typename Value>
Value lookup(const Map& map, const CEkString& name, Value fallback)
{
    const auto found = map.find(name);
    return found != map.end() ? found->second : fallback;
}

} // namespace

CEkParticleSystemContext::CEkParticleSystemContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor)
{
}

CEkParticleSystemContext::~CEkParticleSystemContext()
{
    // A context dropped without the framework's cleanup (a released child)
    // still gives its description back.
    ReleaseResources();
}

EkResult CEkParticleSystemContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkParticleSystemEffectContext)
        return EkGetInterface(static_cast<IEkParticleSystemEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

// Only disabled names are stored, so a name nobody has mentioned counts as enabled. The change
// reaches the emitters with the next snapshotControls. Unnamed emitters cannot be addressed, here
// or in the other setters.
void CEkParticleSystemContext::SetEmitterEnabled(const CEkString& name, bool enabled)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    if (enabled)
        m_disabledNamesIn.erase(name);
    else
        m_disabledNamesIn.insert(name);
}

// A fixed position takes precedence over any keys of the same name in emitterPosition.
void CEkParticleSystemContext::SetEmitterPosition(const CEkString& name, float x, float y)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    m_fixedPositionsIn[name] = CEkPointF(x, y);
}

void CEkParticleSystemContext::AddEmitterPositionKey(const CEkString& name, float time, float x,
                                                     float y)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    auto& track = m_positionTracks[name];
    // A new key discards the keys at its time or later, so it always ends the track. With keys at
    // 0, 1 and 2, adding one at 1 leaves 0 and the new 1.
    track.erase(track.lower_bound(time), track.end());
    track.emplace(time, CEkPointF(x, y));
}

// The gain is stored as given, with no range check. A name without an entry reads as 1.
void CEkParticleSystemContext::SetEmitterRateGain(const CEkString& name, float gain)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    m_rateGainsIn[name] = gain;
}

void CEkParticleSystemContext::SetEmitterSizeGain(const CEkString& name, float gain)
{
    if (name.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    m_sizeGainsIn[name] = gain;
}

void CEkParticleSystemContext::GetEmitterPositionKeys(EkParticlePositionTracks* keys)
{
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    if (keys && keys != &m_positionTracks)
        *keys = m_positionTracks;
}

bool CEkParticleSystemContext::GetSceneSize(float* width, float* height)
{
    // Fails until a description is loaded, and leaves both outputs untouched then.
    if (!m_desc || !width || !height)
        return false;
    *width = m_desc->sceneWidth;
    *height = m_desc->sceneHeight;
    return true;
}

// Creates the child through this context's own descriptor, with the same shared setting. Returns
// an empty Ref on failure, which callers must check.
CEkParticleSystemContext::Ref CEkParticleSystemContext::createSibling()
{
    IEkEffectDescriptor* descriptor = nullptr;
    if (EkFailed(GetDescriptor(&descriptor)) || !descriptor)
        return Ref();
    IEkEffectContext* created = nullptr;
    const EkResult result = descriptor->CreateContext(IsShared(), &created);
    descriptor->Release();
    if (EkFailed(result) || !created)
        return Ref();
    // The descriptor hands back a general interface. If the object is of another class its
    // reference is released here, because the Ref returned below is then empty.
    auto* context = dynamic_cast<CEkParticleSystemContext*>(created);
    if (!context)
        created->Release();
    return Ref(context);
}

bool CEkParticleSystemContext::CreateChildContext(IEkParticleSystemEffectContext** child)
{
    if (!child)
        return false;
    Ref created = createSibling();
    if (!created)
        return false;
    std::lock_guard<std::mutex> lock(m_childMutex);
    m_children.push_back(created);
    *child = created.get();
    // This reference belongs to the caller, who must release it; the list holds its own.
    created->AddRef();
    return true;
}

int32_t CEkParticleSystemContext::GetChildContextCount()
{
    std::lock_guard<std::mutex> lock(m_childMutex);
    return int32_t(m_children.size());
}

bool CEkParticleSystemContext::GetChildContext(int32_t index,
                                               IEkParticleSystemEffectContext** child)
{
    if (!child)
        return false;
    std::lock_guard<std::mutex> lock(m_childMutex);
    *child = nullptr;
    // An index out of range leaves null in the output, while a failed FindChildContext leaves the
    // output as it was.
    if (index < 0 || index >= int32_t(m_children.size()))
        return false;
    *child = m_children[size_t(index)].get();
    (*child)->AddRef();
    return true;
}

// Grows from the front of the pool before creating anything, and shrinks by moving the last
// children to the pool's end. Going from children A, B, C to 1 pools B and C; going back to 2
// takes B again. A negative count means 0. If a creation fails, the children added so far stay.
bool CEkParticleSystemContext::SetChildContextCount(int32_t count)
{
    const size_t wanted = size_t(std::max(0, count));
    std::lock_guard<std::mutex> lock(m_childMutex);
    while (m_children.size() < wanted) {
        if (!m_pool.empty()) {
            m_children.push_back(std::move(m_pool.front()));
            m_pool.erase(m_pool.begin());
            continue;
        }
        Ref created = createSibling();
        if (!created)
            return false;
        m_children.push_back(std::move(created));
    }
    const auto surplus = m_children.begin() + std::ptrdiff_t(wanted);
    std::move(surplus, m_children.end(), std::back_inserter(m_pool));
    m_children.erase(surplus, m_children.end());
    return true;
}

// Children whose id is not listed are released, not pooled. The rest keep their drawing order
// whatever the order of ids: children 4, 7, 9 with ids {9, 4} become 4, 9.
void CEkParticleSystemContext::KeepChildContexts(std::vector<int32_t>&& ids)
{
    const std::vector<int32_t> kept = std::move(ids);
    std::lock_guard<std::mutex> lock(m_childMutex);
    const auto dropped =
        std::stable_partition(m_children.begin(), m_children.end(), [&](const Ref& child) {
            return std::find(kept.begin(), kept.end(), child->GetId()) != kept.end();
        });
    m_children.erase(dropped, m_children.end());
}

// Returns the first match. Ids are not checked for uniqueness, and new children share the id -1
// until SetId is called.
bool CEkParticleSystemContext::FindChildContext(int32_t id, IEkParticleSystemEffectContext** child)
{
    if (!child)
        return false;
    std::lock_guard<std::mutex> lock(m_childMutex);
    for (const Ref& candidate : m_children) {
        if (candidate->GetId() == id) {
            *child = candidate.get();
            candidate->AddRef();
            return true;
        }
    }
    return false;
}

// The copy holds references, so the caller can work through it without the lock, and a child
// removed meanwhile lives until the copy is gone.
std::vector<CEkParticleSystemContext::Ref> CEkParticleSystemContext::copyChildren()
{
    std::lock_guard<std::mutex> lock(m_childMutex);
    return m_children;
}

// Only the emitters are reset; a pooled child keeps its description and its controls.
void CEkParticleSystemContext::resetPooledChildren()
{
    std::lock_guard<std::mutex> lock(m_childMutex);
    for (const Ref& pooled : m_pool) {
        for (const auto& emitter : pooled->m_emitters)
            emitter->reset();
    }
}

void CEkParticleSystemContext::snapshotControls()
{
    // One lock covers all four copies, so a frame never sees half of an update made between them.
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    m_disabledNames = m_disabledNamesIn;
    m_fixedPositions = m_fixedPositionsIn;
    m_rateGains = m_rateGainsIn;
    m_sizeGains = m_sizeGainsIn;
}

bool CEkParticleSystemContext::isEmitterDisabled(const CEkString& name) const
{
    return !name.isEmpty() && m_disabledNames.count(name);
}

float CEkParticleSystemContext::rateGain(const CEkString& name) const
{
    return name.isEmpty() ? 1.0f : lookup(m_rateGains, name, 1.0f);
}

float CEkParticleSystemContext::sizeGain(const CEkString& name) const
{
    return name.isEmpty() ? 1.0f : lookup(m_sizeGains, name, 1.0f);
}

// Tries the fixed position of the snapshot, then the position keys, and otherwise returns a
// placement without a position. Outside the range of the keys the nearest key is held with
// velocity 0, though hasVelocity is still set.
SEkEmitterPlacement CEkParticleSystemContext::emitterPosition(const CEkString& name,
                                                              float time) const
{
    SEkEmitterPlacement placement;
    if (name.isEmpty())
        return placement;
    const auto fixed = m_fixedPositions.find(name);
    if (fixed != m_fixedPositions.end()) {
        placement.hasPosition = true;
        placement.x = fixed->second.x;
        placement.y = fixed->second.y;
        return placement;
    }
    // Tracks are not part of the snapshot, so the lock is needed for as long as the track is in
    // use.
    std::lock_guard<std::mutex> lock(m_controlsMutex);
    const auto found = m_positionTracks.find(name);
    if (found == m_positionTracks.end() || found->second.empty())
        return placement;
    const auto& track = found->second;
    placement.hasPosition = placement.hasVelocity = true;
    auto hold = [&](const CEkPointF& point) {
        placement.x = point.x;
        placement.y = point.y;
        return placement;
    };
    auto next = track.lower_bound(time);
    if (next == track.end())
        return hold(track.rbegin()->second);
    if (time < track.begin()->first || track.size() == 1)
        return hold(track.begin()->second);
    // Stepping back from the first key would be undefined. The second key exists, since a track of
    // one key has returned above.
    if (next == track.begin())
        ++next; // the time is the first key's: the first segment
    const auto previous = std::prev(next);
    // Never 0, because the keys of a track have distinct times. For x = 0 at time 0 and x = 10 at
    // time 2, time 0.5 gives u = 0.25, x = 2.5 and vx = 5.
    const float span = next->first - previous->first;
    const float u = (time - previous->first) / span;
    placement.x = previous->second.x + (next->second.x - previous->second.x) * u;
    placement.y = previous->second.y + (next->second.y - previous->second.y) * u;
    placement.vx = (next->second.x - previous->second.x) / span;
    placement.vy = (next->second.y - previous->second.y) / span;
    return placement;
}

void CEkParticleSystemContext::advance(int32_t timeMs)
{
    for (const auto& emitter : m_emitters)
        emitter->advanceWithSubEmitters(timeMs);
}

void CEkParticleSystemContext::dropDescription()
{
    // Emitters go first, as they were built on raw pointers into the description. A shared
    // description is released to the registry stored last, so a context must be given the same
    // registry for as long as it holds one.
    m_emitters.clear();
    if (m_ownedDesc)
        m_ownedDesc.reset();
    else if (m_desc && m_registry)
        m_registry->release(m_desc);
    m_desc = nullptr;
}

bool CEkParticleSystemContext::parseFile(const CEkString& path,
                                         std::unique_ptr<SEkParticleSystemDesc>& desc)
{
    if (!CEkFileInfo::exists(path)) {
        CEkMessageLogger().critical() << "Description file " << path << " doesn't exists!";
        return false;
    }
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical()
            << "Failed to open file " << path << " due to " << file.errorString();
        return false;
    }
    CEkXmlStreamReader reader(&file);
    desc = EkParseParticleSystemDocument(m_registry, reader);
    file.close();
    // A file that opens but holds no description still counts as read. The caller then records its
    // path and does not parse it again, whereas a file that cannot be opened is tried again at the
    // next load.
    if (!desc)
        ekCritical("Try to add a null object!");
    return true;
}

void CEkParticleSystemContext::loadDescriptionFile(CEkParticleDescRegistry* registry,
                                                   const CEkString& path)
{
    m_registry = registry;
    if (m_loadedFromFile) {
        if (path == m_path)
            return;
    }
    else {
        m_text.clear();
        m_loadedFromFile = true;
    }
    dropDescription();
    // Without a description no path is in use, so that every frame tries
    // again and a return to the previous path loads it.
    m_path.clear();
    m_directory.clear();
    // A description already registered under this path is used as it is, without reading the file.
    m_desc = registry ? registry->acquire(path) : nullptr;
    if (!m_desc) {
        std::unique_ptr<SEkParticleSystemDesc> parsed;
        if (!parseFile(path, parsed))
            return;
        // The pointer is taken first because add may take over ownership. If there is no registry
        // or add refuses, the context owns the description; a null m_ownedDesc is how
        // dropDescription recognises a shared one.
        m_desc = parsed.get();
        if (parsed && !(registry && registry->add(path, parsed)))
            m_ownedDesc = std::move(parsed);
    }
    m_path = path;
    m_directory = CEkFileInfo(path).path();
    buildEmitters();
}

// A description given as text is owned by this context and not registered for sharing. The whole
// text serves as the key that tells whether anything changed.
void CEkParticleSystemContext::loadDescriptionString(CEkParticleDescRegistry* registry,
                                                     const CEkString& text)
{
    m_registry = registry;
    if (m_loadedFromFile) {
        m_path.clear();
        m_directory.clear();
        m_loadedFromFile = false;
    }
    else if (text == m_text) {
        return;
    }
    dropDescription();
    CEkXmlStreamReader reader(text);
    m_ownedDesc = EkParseParticleSystemDocument(registry, reader);
    m_desc = m_ownedDesc.get();
    // Stored even when parsing gave nothing, so a bad text is not parsed again every frame.
    m_text = text;
    buildEmitters();
}

void CEkParticleSystemContext::buildEmitters()
{
    m_emitters.clear();
    if (!m_desc)
        return;
    for (const auto& emitterDesc : m_desc->emitters) {
        // The emitter gets plain pointers to this context and to its description, and both must
        // outlive it.
        m_emitters.push_back(std::make_unique<CEkParticleEmitter>(this, emitterDesc.get()));
        // "spark_90" is disabled and "spark" is not. The names go into the interface-side set, so
        // they take effect with the snapshot after the load, and every rebuild disables them again
        // even if a caller had enabled one.
        const CEkString& name = emitterDesc->name;
        // Orientation variants start disabled until a caller picks one.
        if (name.endsWith(CEkLatin1String("_90")) || name.endsWith(CEkLatin1String("_180")) ||
            name.endsWith(CEkLatin1String("_270")))
            SetEmitterEnabled(name, false);
    }
}

// Runs the operation with the child mutex held. The operation must not call back into this
// context's child methods, which would lock the same mutex again; the children have mutexes of
// their own.
template <typename Operation>
void CEkParticleSystemContext::forEachChildAndPooled(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_childMutex);
    for (const Ref& child : m_children)
        operation(*child.get());
    for (const Ref& pooled : m_pool)
        operation(*pooled.get());
}

void CEkParticleSystemContext::cleanup()
{
    dropDescription();
    // Resources are released explicitly because a caller may still hold a reference to a child,
    // which then outlives the lists cleared below.
    forEachChildAndPooled([](CEkParticleSystemContext& context) {
        static_cast<IEkEffectContext&>(context).ReleaseResources();
    });
    // Locked only now, since the walk above takes the same mutex itself.
    std::lock_guard<std::mutex> lock(m_childMutex);
    m_children.clear();
    m_pool.clear();
}

// Drops GPU data alone: descriptions, emitters and particles stay, so the simulation carries on
// from where it was. Sub-emitter lists hold GPU data of their own and are cleared as well, then
// children and pooled contexts do the same.
void CEkParticleSystemContext::releaseGpuResources()
{
    // Drawing keeps buffers and textures in the render data.
    for (const auto& emitter : m_emitters) {
        emitter->renderData().gpu.reset();
        for (const auto& list : emitter->subLists())
            list->gpu.reset();
    }
    forEachChildAndPooled([](CEkParticleSystemContext& context) {
        static_cast<IEkEffectContext&>(context).ClearCachedResources();
    });
}
