#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CEkExpressionVarCtx;
class CEkStoryboard3DCamera;
class CEkStoryboard3DImageSource;
class CEkStoryboard3DLayer;
class CEkStoryboard3DLight;
class CEkStoryboard3DAxis;
class CEkStoryboard3DObjectBase;
class CEkStoryboard3DSceneEnvironment;
class CEkXmlStreamReader;

// A "storyboard3d" description read into cameras, lights, axes, layers and
// image sources, with the links that parent objects to each other. Parsing
// never fails as a whole: bad parts are logged and dropped, and a scene that
// cannot be drawn says so through isInvalid. One thread at a time: every
// update rewrites the objects' transforms.
class CEkStoryboard3DScene {
public:
    using IdSet = std::unordered_set<CEkString, SEkStoryboardNameHash>;
    // Linker id to the ids of its targets; lives for one parse.
    using LinkMap = std::unordered_map<CEkString, IdSet, SEkStoryboardNameHash>;

    enum ViewFrom : int32_t { RenderCamera = 0, ViewerCamera = 1 };

    // A scene with every default, nothing parsed.
    CEkStoryboard3DScene(CEkStoryboard3DSceneEnvironment* owner, double effectDuration);
    ~CEkStoryboard3DScene();
    CEkStoryboard3DScene(const CEkStoryboard3DScene&) = delete;
    CEkStoryboard3DScene& operator=(const CEkStoryboard3DScene&) = delete;

    // Never null; the reader stands on the "storyboard3d" start element.
    // twoInputs: the effect renders a transition (a second input exists).
    static CEkStoryboard3DScene* create(CEkStoryboard3DSceneEnvironment* owner,
                                        CEkXmlStreamReader& reader, double effectDuration,
                                        bool twoInputs);

    void parse(CEkXmlStreamReader& reader, bool twoInputs);
    void parseObjectTable(CEkXmlStreamReader& reader);
    void parseLinker(CEkXmlStreamReader& reader, LinkMap& links);
    void parseImageSourceTable(CEkXmlStreamReader& reader, bool twoInputs);
    // False (the caller deletes it) when the scene refuses the object.
    bool addObject(CEkStoryboard3DObjectBase* object);
    bool addImageSource(CEkStoryboard3DImageSource* source);
    void resolveLinks(const LinkMap& links);
    void resolveLayerSources();

    // Without a view camera, a layer or a positive height: nothing to draw.
    bool isInvalid() const;
    // Every object's world transform at timeMs (scene milliseconds) for an
    // output of the given width / height.
    void updateTransforms(double timeMs, float timelineAspectRatio,
                          const CEkExpressionVarCtx* vars);

    CEkStoryboard3DSceneEnvironment* environment;
    double effectDurationMs; // -1: the effect has no end
    double sceneHeight = 720.0;
    double durationMs = 1000.0;
    bool zBuffer = true;
    bool antiAliasing = false;
    bool stretch = false;
    int32_t viewFrom = RenderCamera;
    std::unordered_map<CEkString, std::unique_ptr<CEkStoryboard3DImageSource>,
                       SEkStoryboardNameHash>
        imageSources;
    std::unordered_map<CEkString, std::unique_ptr<CEkStoryboard3DObjectBase>, SEkStoryboardNameHash>
        objects;
    CEkStoryboard3DCamera* viewCamera = nullptr;
    std::vector<CEkStoryboard3DCamera*> renderCameras;
    std::vector<CEkStoryboard3DLayer*> layers;
    std::vector<CEkStoryboard3DLight*> lights;
    std::vector<CEkStoryboard3DAxis*> axes;

private:
    void readRootAttributes(CEkXmlStreamReader& reader);
    bool fileCamera(CEkStoryboard3DCamera* camera);
    // Refuses (logged) the link that closes each cycle of parents.
    void breakLinkCycles();
};
