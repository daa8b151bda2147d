/*
 * Builds a 3D scene from XML and updates the world transforms of its objects. Root attributes are
 * read first, since viewFrom decides how cameras are filed; the tables follow in document order,
 * and references between them are resolved only after the last one. The objects and imageSources
 * maps own everything by id, while the lists by kind, the parent links and the layers' sources are
 * plain pointers into them. After parsing, isInvalid tells whether there is enough to render, and
 * updateTransforms is run for each time wanted.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"
#include "engine/storyboard3d/scene/EkStoryboard3DAxis.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLight.h"

namespace {

constexpr size_t kMaxLights = 3;

// Null for an element name that is not a scene object; the caller then skips the element.
std::unique_ptr<CEkStoryboard3DObjectBase> newObject(const CEkString& element,
                                                     CEkStoryboard3DScene* scene)
{
    if (element == CEkLatin1String("layer"))
        return std::make_unique<CEkStoryboard3DLayer>(scene);
    if (element == CEkLatin1String("axis"))
        return std::make_unique<CEkStoryboard3DAxis>(scene);
    if (element == CEkLatin1String("light"))
        return std::make_unique<CEkStoryboard3DLight>(scene);
    if (element == CEkLatin1String("camera"))
        return std::make_unique<CEkStoryboard3DCamera>(scene);
    return nullptr;
}

} // namespace

CEkStoryboard3DScene::CEkStoryboard3DScene(CEkStoryboard3DSceneEnvironment* owner,
                                           double effectDuration)
    : environment(owner), effectDurationMs(effectDuration)
{
}

CEkStoryboard3DScene::~CEkStoryboard3DScene()
{
    // Sources go first: layers only point at them.
    imageSources.clear();
    objects.clear();
}

// The caller owns the returned scene. It is returned even when the document was unusable, so
// isInvalid has to be asked before rendering.
CEkStoryboard3DScene* CEkStoryboard3DScene::create(CEkStoryboard3DSceneEnvironment* owner,
                                                   CEkXmlStreamReader& reader,
                                                   double effectDuration, bool twoInputs)
{
    auto* scene = new CEkStoryboard3DScene(owner, effectDuration);
    scene->parse(reader, twoInputs);
    return scene;
}

void CEkStoryboard3DScene::parse(CEkXmlStreamReader& reader, bool twoInputs)
{
    readRootAttributes(reader);
    // Links are only collected as ids while reading, because a linkTable may stand before the
    // objectTable.
    LinkMap links;
    EkForEachXmlChild(reader, CEkLatin1String("storyboard3d"), [&](const CEkString& child) {
        if (child == CEkLatin1String("imageSourceTable")) {
            parseImageSourceTable(reader, twoInputs);
        }
        else if (child == CEkLatin1String("objectTable")) {
            parseObjectTable(reader);
        }
        else if (child == CEkLatin1String("linkTable")) {
            EkForEachXmlChild(reader, CEkLatin1String("linkTable"), [&](const CEkString& item) {
                if (item == CEkLatin1String("linker"))
                    parseLinker(reader, links);
                else
                    reader.skipCurrentElement();
            });
        }
        else {
            reader.skipCurrentElement();
        }
    });
    // Sources and links may name objects declared after them.
    resolveLayerSources();
    resolveLinks(links);
}

// An absent attribute keeps the member's default. A stretch without a duration is ignored.
void CEkStoryboard3DScene::readRootAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    if (attributes.has("sceneHeight"))
        sceneHeight = attributes.realDouble("sceneHeight");
    if (attributes.has("duration")) {
        durationMs = attributes.realDouble("duration");
        // Stretching onto a duration nobody wrote would be a guess.
        if (attributes.has("stretch"))
            stretch = attributes.boolean("stretch");
    }
    if (attributes.has("zBuffer"))
        zBuffer = attributes.boolean("zBuffer");
    if (attributes.has("antiAliasing"))
        antiAliasing = attributes.boolean("antiAliasing");
    if (attributes.has("viewFrom")) {
        // The six named views all count as ViewerCamera; which one was written is not kept. An
        // unknown word is logged and leaves viewFrom unchanged.
        const int32_t mode = attributes.keyword("viewFrom",
                                                {{"renderCamera", RenderCamera},
                                                 {"viewerCamera", ViewerCamera},
                                                 {"front", ViewerCamera},
                                                 {"back", ViewerCamera},
                                                 {"left", ViewerCamera},
                                                 {"right", ViewerCamera},
                                                 {"top", ViewerCamera},
                                                 {"bottom", ViewerCamera}},
                                                -1);
        if (mode < 0)
            ekCritical() << "Unknow storyboard 3d view from viewFrom = "
                         << attributes.value("viewFrom");
        else
            viewFrom = mode;
    }
}

void CEkStoryboard3DScene::parseObjectTable(CEkXmlStreamReader& reader)
{
    EkForEachXmlChild(reader, CEkLatin1String("objectTable"), [&](const CEkString& child) {
        std::unique_ptr<CEkStoryboard3DObjectBase> object = newObject(child, this);
        if (!object) {
            reader.skipCurrentElement();
            return;
        }
        // The object's parse consumes its element even when it fails, so nothing has to be skipped
        // here.
        object->parse(reader);
        // addObject takes ownership only when it returns true. Otherwise the unique_ptr still
        // holds the object and deletes it at the end of this call.
        if (!object->isInvalid() && addObject(object.get()))
            object.release(); // now owned by objects
    });
}

bool CEkStoryboard3DScene::addObject(CEkStoryboard3DObjectBase* object)
{
    if (object->id.isEmpty())
        return false;
    // Has to come before the object is filed: with a duplicate id the emplace below would insert
    // nothing, and the lists would keep a pointer to an object the map does not own.
    if (objects.count(object->id)) {
        ekCritical() << "Object with id=" << object->id << " already existed!";
        return false;
    }
    bool filed = true;
    // The casts trust kind(), so each class must return the value of its own type.
    switch (object->kind()) {
    case CEkStoryboard3DObjectBase::Camera:
        filed = fileCamera(static_cast<CEkStoryboard3DCamera*>(object));
        break;
    case CEkStoryboard3DObjectBase::Layer:
        layers.push_back(static_cast<CEkStoryboard3DLayer*>(object));
        break;
    case CEkStoryboard3DObjectBase::Light:
        // The fourth light is refused and enters neither the list nor the map, so links that name
        // it will not be found.
        if (lights.size() >= kMaxLights) {
            ekCritical() << "We can't have more than " << int(kMaxLights) << " lights!";
            filed = false;
        }
        else {
            lights.push_back(static_cast<CEkStoryboard3DLight*>(object));
        }
        break;
    default:
        axes.push_back(static_cast<CEkStoryboard3DAxis*>(object));
        break;
    }
    // Only filed objects enter the map, which keeps it in agreement with the lists: a refused
    // camera or light is in none of them.
    if (filed)
        objects.emplace(object->id, std::unique_ptr<CEkStoryboard3DObjectBase>(object));
    return filed;
}

bool CEkStoryboard3DScene::fileCamera(CEkStoryboard3DCamera* camera)
{
    // In ViewerCamera mode ordinary cameras are only collected, and the view is left to a camera
    // flagged isViewerCamera. CEkStoryboard3DCamera::parse does not set that flag, so cameras read
    // from the document land in renderCameras here.
    if (viewFrom == ViewerCamera && !camera->isViewerCamera) {
        renderCameras.push_back(camera);
        return true;
    }
    // In the other mode the first camera becomes the view camera, and a second one is refused and
    // dropped.
    if (viewCamera) {
        ekCritical("We can't have more than one view camera!");
        return false;
    }
    viewCamera = camera;
    return true;
}

void CEkStoryboard3DScene::parseLinker(CEkXmlStreamReader& reader, LinkMap& links)
{
    const CEkString linkerId = reader.attributes().value(CEkLatin1String("id")).toString();
    if (linkerId.isEmpty()) {
        ekCritical("Linker id is empty!");
        reader.skipCurrentElement();
        return;
    }
    // Creates the entry on first use, so two linker elements with the same id add to one set of
    // targets. Whether the ids exist is checked later, in resolveLinks.
    IdSet& targets = links[linkerId];
    EkForEachXmlChild(reader, CEkLatin1String("linker"), [&](const CEkString& child) {
        if (child == CEkLatin1String("target")) {
            const CEkString target = reader.attributes().value(CEkLatin1String("id")).toString();
            if (!target.isEmpty())
                targets.insert(target);
        }
        // Runs for targets too: reading the attribute does not move the reader past the element.
        reader.skipCurrentElement();
    });
}

// Cuts one link in each cycle so that following parents always ends. With A's parent B, B's parent
// C and C's parent A, a walk from A visits A, B, C and meets A again; C's parent is cleared and C
// becomes the root. Which link goes depends on the object the walk starts from.
void CEkStoryboard3DScene::breakLinkCycles()
{
    // One walk up from every object, each object visited once: 1 while on
    // the current walk, 2 once its ancestors are known to end.
    std::unordered_map<const CEkStoryboard3DObjectBase*, int> state;
    state.reserve(objects.size());
    std::vector<CEkStoryboard3DObjectBase*> walk;
    for (auto& entry : objects) {
        walk.clear();
        CEkStoryboard3DObjectBase* object = entry.second.get();
        // An object not seen yet gets state 0 from the map. Stopping at state 2 keeps the total
        // work proportional to the number of objects.
        while (object && state[object] == 0) {
            state[object] = 1;
            walk.push_back(object);
            object = object->parent;
        }
        // State 2 here means the walk joined a chain already known to end, which is no cycle.
        if (object && state[object] == 1) {
            // The last link of the walk leads back into it.
            CEkStoryboard3DObjectBase* target = walk.back();
            // The message reads target->parent, so it has to be written before the link is
            // cleared.
            ekCritical() << "Link from " << target->parent->id << " to " << target->id
                         << " would close a cycle!";
            target->parent = nullptr;
        }
        for (CEkStoryboard3DObjectBase* visited : walk)
            state[visited] = 2;
    }
}

void CEkStoryboard3DScene::resolveLinks(const LinkMap& links)
{
    for (const auto& link : links) {
        const auto linker = objects.find(link.first);
        if (linker == objects.end()) {
            ekCritical() << "Failed to find linker with id=" << link.first;
            continue;
        }
        for (const CEkString& targetId : link.second) {
            // A link to itself would be a cycle of one object.
            if (targetId == link.first) {
                ekCritical() << "Linker id and target id have the same name " << targetId;
                continue;
            }
            const auto target = objects.find(targetId);
            if (target == objects.end()) {
                ekCritical() << "Failed to find target with id=" << targetId;
                continue;
            }
            // An object has a single parent: if several linkers name the same target, the one
            // handled last stays. Unknown ids were logged above and do not stop the other links.
            target->second->parent = linker->second.get();
        }
    }
    // A cycle would leave the world transforms of its members undefined.
    breakLinkCycles();
}

void CEkStoryboard3DScene::parseImageSourceTable(CEkXmlStreamReader& reader, bool twoInputs)
{
    EkForEachXmlChild(reader, CEkLatin1String("imageSourceTable"), [&](const CEkString& child) {
        if (child != CEkLatin1String("imageSource")) {
            reader.skipCurrentElement();
            return;
        }
        auto source = std::make_unique<CEkStoryboard3DImageSource>(this);
        source->parse(reader, twoInputs);
        // Drops sources whose parse gave up, as well as a second input when only one is rendered.
        // Layers naming them end up without an image source.
        if (source->id.isEmpty() || source->type == CEkStoryboard3DImageSource::NoSource)
            return;
        // Ownership passes only on success; a duplicate stays with the unique_ptr and is deleted.
        if (addImageSource(source.get()))
            source.release(); // now owned by imageSources
    });
}

bool CEkStoryboard3DScene::addImageSource(CEkStoryboard3DImageSource* source)
{
    if (source->id.isEmpty())
        return false;
    // Checked before the emplace, which would otherwise delete the new source while true is
    // returned. The first source with an id is kept.
    if (imageSources.count(source->id)) {
        ekCritical() << "Image source with id=" << source->id << " already existed!";
        return false;
    }
    imageSources.emplace(source->id, std::unique_ptr<CEkStoryboard3DImageSource>(source));
    return true;
}

void CEkStoryboard3DScene::resolveLayerSources()
{
    for (CEkStoryboard3DLayer* layer : layers) {
        if (layer->sourceId.isEmpty())
            continue;
        const auto found = imageSources.find(layer->sourceId);
        // An unknown id is not logged; imageSource stays null and the layer remains in the scene.
        if (found != imageSources.end())
            layer->imageSource = found->second.get();
    }
}

bool CEkStoryboard3DScene::isInvalid() const
{
    // A scene needs a positive height, a view camera and at least one layer. Missing lights, axes
    // or image sources do not make it invalid.
    return sceneHeight <= 0.0 || !viewCamera || layers.empty();
}

void CEkStoryboard3DScene::updateTransforms(double timeMs, float timelineAspectRatio,
                                            const CEkExpressionVarCtx* vars)
{
    // All flags are cleared before anything is computed. Clearing them one by one in the second
    // loop would let a child use its parent's matrix from the previous time, and would compute a
    // parent again that a child had already brought up to date.
    for (auto& object : objects)
        object.second->worldTransformValid = false;
    // The order of the map does not matter, since each object first brings its outdated ancestors
    // up to date and those are then passed over when their turn comes.
    for (auto& object : objects)
        object.second->updateWorldTransform(timeMs, timelineAspectRatio, vars);
}
