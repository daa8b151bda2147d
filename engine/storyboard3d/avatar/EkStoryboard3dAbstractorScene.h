#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorObject.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dTextMap.h"

#include <vector>

class CEkXmlStreamReader;

// A custom avatar's scene description kept as text: the cameras, lights and
// layers of one or more "storyboard3d" files, merged and written back as
// one description for the 3D storyboard effect. One thread at a time; the
// objects themselves may be shared with other descriptions.
class CEkStoryboard3dAbstractorScene {
public:
    using ObjectRef = CEkCountedRef<CEkStoryboard3dAbstractorObjectBase>;

    CEkStoryboard3dAbstractorScene();
    ~CEkStoryboard3dAbstractorScene();
    CEkStoryboard3dAbstractorScene(const CEkStoryboard3dAbstractorScene&) = delete;
    CEkStoryboard3dAbstractorScene& operator=(const CEkStoryboard3dAbstractorScene&) = delete;

    // False (logged) only when the file cannot be opened; a file without a
    // "storyboard3d" element leaves the description empty. layersOnly
    // keeps the layers and drops the cameras and lights.
    bool open(const CEkString& path, bool layersOnly);
    // The reader stands on the "storyboard3d" start element.
    void parse(CEkXmlStreamReader& reader, bool layersOnly);
    void parseObjectTable(CEkXmlStreamReader& reader, bool layersOnly);
    // Shares other's objects and takes the root attributes this one lacks;
    // nothing at all from a description without objects.
    void merge(const CEkStoryboard3dAbstractorScene& other);
    // The description as "storyboard3d" text, UTF-8. Written on the first
    // call and kept: later merges do not reach it.
    CEkByteArray toXml();

    CEkStoryboard3dTextMap attributes;
    std::vector<ObjectRef> objects;
    CEkByteArray xmlCache;
    CEkString filePath;
    CEkString folder;
};
