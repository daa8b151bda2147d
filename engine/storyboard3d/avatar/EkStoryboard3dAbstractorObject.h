#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dTextMap.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

class CEkStoryboard3dAbstractorScene;
class CEkXmlStreamReader;
class CEkXmlStreamWriter;

// A camera, light or layer of a custom avatar description, kept as the text
// that was written so that it can be written back into a merged scene.
// Counted: a cached part description shares its layers with the merged
// descriptions built from it, possibly on other threads.
class CEkStoryboard3dAbstractorObjectBase {
public:
    enum Kind : int32_t { Camera = 0, Layer = 1, Light = 2 };

    explicit CEkStoryboard3dAbstractorObjectBase(CEkStoryboard3dAbstractorScene* creator);
    virtual ~CEkStoryboard3dAbstractorObjectBase();
    CEkStoryboard3dAbstractorObjectBase(const CEkStoryboard3dAbstractorObjectBase&) = delete;
    CEkStoryboard3dAbstractorObjectBase&
    operator=(const CEkStoryboard3dAbstractorObjectBase&) = delete;

    virtual int32_t kind() const = 0;
    virtual bool isIdEmpty() const { return id.isEmpty(); }
    // The reader stands on the object's start element and is left after its end.
    virtual void parse(CEkXmlStreamReader& reader) = 0;
    virtual void write(CEkXmlStreamWriter& writer) const = 0;

    void addRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release deletes the object.
    void release()
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    CEkStoryboard3dAbstractorScene* owner; // supplies the folder while parsing
    CEkString id;
    CEkStoryboard3dTextMap attributes;
    CEkStoryboard3dTextMap params;
    std::atomic<int32_t> refCount{1};

protected:
    // Reads "id"; an empty one is logged (false).
    bool readId(CEkXmlStreamReader& reader);
    // The steps of every kind: the id and the kept attributes, then the
    // children up to endName ("paramSet" and whatever parseChild takes).
    void parseElement(CEkXmlStreamReader& reader, const char* endName,
                      std::initializer_list<const char*> keptAttributes);
    // A child other than "paramSet"; false to have it skipped.
    virtual bool parseChild(const CEkString& name, CEkXmlStreamReader& reader);
    // Reads "param" pairs up to endName into map; with inPackage a
    // "modelFile" value becomes a path under the owner's folder.
    void parseParams(CEkXmlStreamReader& reader, const char* endName, CEkStoryboard3dTextMap& map,
                     bool inPackage);

    // Start element, attributes, the children writeChildren adds, the
    // "paramSet", end element.
    void writeElement(CEkXmlStreamWriter& writer, const char* name) const;
    virtual void writeChildren(CEkXmlStreamWriter& writer) const;
    void writeAttributes(CEkXmlStreamWriter& writer) const;
    void writeParamSet(CEkXmlStreamWriter& writer) const;
    static void writeParams(CEkXmlStreamWriter& writer, const char* element,
                            const CEkStoryboard3dTextMap& map);
};

class CEkStoryboard3dAbstractorCamera : public CEkStoryboard3dAbstractorObjectBase {
public:
    using CEkStoryboard3dAbstractorObjectBase::CEkStoryboard3dAbstractorObjectBase;
    int32_t kind() const override { return Camera; }
    void parse(CEkXmlStreamReader& reader) override;
    void write(CEkXmlStreamWriter& writer) const override;
};

class CEkStoryboard3dAbstractorLight : public CEkStoryboard3dAbstractorObjectBase {
public:
    using CEkStoryboard3dAbstractorObjectBase::CEkStoryboard3dAbstractorObjectBase;
    int32_t kind() const override { return Light; }
    void parse(CEkXmlStreamReader& reader) override;
    void write(CEkXmlStreamWriter& writer) const override;
};

class CEkStoryboard3dAbstractorLayer : public CEkStoryboard3dAbstractorObjectBase {
public:
    using CEkStoryboard3dAbstractorObjectBase::CEkStoryboard3dAbstractorObjectBase;
    int32_t kind() const override { return Layer; }
    void parse(CEkXmlStreamReader& reader) override;
    void write(CEkXmlStreamWriter& writer) const override;

    CEkStoryboard3dTextMap geometryParams;

protected:
    bool parseChild(const CEkString& name, CEkXmlStreamReader& reader) override;
    void writeChildren(CEkXmlStreamWriter& writer) const override;
};
