#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/makeup/EkMakeupDataRef.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"

#include <cstdint>
#include <utility>
#include <vector>

class CEkXmlStreamReader;
struct SEkMakeupEffect;

// One thing a package's makeup effect draws for its part, with one of the
// makeup effect's sub-effects chosen by kind.
class CEkMakeupEffectLayer {
public:
    enum Kind : int32_t { Kind3D = 0, Kind2D = 1, KindDistortion = 2, KindHighlight = 3 };

    CEkMakeupEffectLayer(Kind kind, SEkMakeupEffect* effect) : kind(kind), effect(effect) {}
    CEkMakeupEffectLayer(const CEkMakeupEffectLayer&) = delete;
    CEkMakeupEffectLayer& operator=(const CEkMakeupEffectLayer&) = delete;
    virtual ~CEkMakeupEffectLayer() = default;

    // Reads the element the reader stands on, up to and including its end.
    void readXml(CEkXmlStreamReader& reader);
    // Nothing to draw: dropped while reading.
    virtual bool isEmpty() const = 0;
    // Skipped when drawing.
    virtual bool hasNoEffect() const = 0;

    // The folder of the layer's description; paths of the layer are relative to it.
    CEkString folder() const;

    CEkString id;
    const Kind kind;
    SEkMakeupEffect* const effect;

protected:
    virtual const char* elementName() const = 0;
    virtual void readAttributes(CEkXmlStreamReader& reader) = 0;
    // A child element; the default skips it whole.
    virtual void readChild(CEkXmlStreamReader& reader);
    virtual void finishReading() {}
};

// "effect3D": a 3D storyboard scene, its models' materials overridden by
// the layer's material files.
class CEkMakeupEffectLayer3D : public CEkMakeupEffectLayer {
public:
    explicit CEkMakeupEffectLayer3D(SEkMakeupEffect* effect) : CEkMakeupEffectLayer(Kind3D, effect)
    {
    }
    bool isEmpty() const override { return source.isEmpty(); }
    bool hasNoEffect() const override { return false; }
    void readMaterialTable(CEkXmlStreamReader& reader);

    CEkString source;
    // Model file name to material file, in document order; the first entry
    // of a model file stays.
    std::vector<std::pair<CEkString, CEkString>> materialTable;
    EkMakeupDataRef<CEkStoryboard3DMaterialInfo> materialInfo;

protected:
    const char* elementName() const override { return "effect3D"; }
    void readAttributes(CEkXmlStreamReader& reader) override;
    void readChild(CEkXmlStreamReader& reader) override;
    // Loads the material files into materialInfo (always set afterwards).
    void finishReading() override;
};

// "effect2D": a storyboard scene, confined to its part's region when regional.
class CEkMakeupEffectLayer2D : public CEkMakeupEffectLayer {
public:
    explicit CEkMakeupEffectLayer2D(SEkMakeupEffect* effect) : CEkMakeupEffectLayer(Kind2D, effect)
    {
    }
    bool isEmpty() const override { return source.isEmpty(); }
    bool hasNoEffect() const override { return false; }

    CEkString source;
    bool regional = false;

protected:
    const char* elementName() const override { return "effect2D"; }
    void readAttributes(CEkXmlStreamReader& reader) override;
};

// "distortion": a warp description applied with intensity as its degree.
class CEkMakeupEffectLayerDistortion : public CEkMakeupEffectLayer {
public:
    explicit CEkMakeupEffectLayerDistortion(SEkMakeupEffect* effect)
        : CEkMakeupEffectLayer(KindDistortion, effect)
    {
    }
    bool isEmpty() const override { return source.isEmpty(); }
    bool hasNoEffect() const override;

    CEkString source;
    float intensity = 1.0f;

protected:
    const char* elementName() const override { return "distortion"; }
    void readAttributes(CEkXmlStreamReader& reader) override;
};

// "highlight": the lip highlight at intensity.
class CEkMakeupEffectLayerHighlight : public CEkMakeupEffectLayer {
public:
    explicit CEkMakeupEffectLayerHighlight(SEkMakeupEffect* effect)
        : CEkMakeupEffectLayer(KindHighlight, effect)
    {
    }
    bool isEmpty() const override { return false; }
    bool hasNoEffect() const override;

    float intensity = 1.0f;

protected:
    const char* elementName() const override { return "highlight"; }
    void readAttributes(CEkXmlStreamReader& reader) override;
};
