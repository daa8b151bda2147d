#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <memory>

class CEkExpressionVarCtx;
class CEkStoryboard3DScene;
class CEkXmlStreamReader;
struct SEkStoryboardEffectInfo;

// The parameter names a kind of object composes its local transform from;
// an empty name means the kind has no such parameter.
struct SEkStoryboard3DTransformNames {
    CEkString translation[3];
    CEkString rotation[3];
    CEkString scale[3];
    CEkString anchor[3];
};

// The names of the kinds: translation always, rotation, scale and anchor
// as asked. Built once, shared by every object.
const SEkStoryboard3DTransformNames& EkStoryboard3DTransformNames(bool rotation, bool scale,
                                                                  bool anchor);

// Something a 3D scene places: a camera, layer, light or axis. Its
// parameters live in its internal effect; links give it a parent, and its
// world transform is recomputed by every update of the scene.
class CEkStoryboard3DObjectBase {
public:
    enum Kind : int32_t { Camera = 0, Layer = 1, Light = 2, Axis = 3 };

    explicit CEkStoryboard3DObjectBase(CEkStoryboard3DScene* owner);
    virtual ~CEkStoryboard3DObjectBase();
    CEkStoryboard3DObjectBase(const CEkStoryboard3DObjectBase&) = delete;
    CEkStoryboard3DObjectBase& operator=(const CEkStoryboard3DObjectBase&) = delete;

    virtual int32_t kind() const = 0;
    // Without an id or a registered internal effect.
    virtual bool isInvalid() const;
    // Multiplies matrix by the local transform at timeMs.
    virtual void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                                       CEkMatrix4x4& matrix) = 0;
    // The reader stands on the object's start element and is left after its end.
    virtual void parse(CEkXmlStreamReader& reader) = 0;

    // A new effect of the named type with every parameter at its default;
    // null (logged) for a type the scene's environment does not know.
    std::unique_ptr<SEkStoryboardEffectInfo> createInternalEffect(const CEkString& typeName) const;
    // A "paramSet" element read as typeName, whatever its own name says.
    void parseParamSet(CEkXmlStreamReader& reader, const CEkString& typeName);
    void composeTransform(const SEkStoryboard3DTransformNames& names, double timeMs,
                          const CEkExpressionVarCtx* vars, CEkMatrix4x4& matrix);
    // The parents first, each computed at most once per update.
    void updateWorldTransform(double timeMs, float timelineAspectRatio,
                              const CEkExpressionVarCtx* vars);

    CEkStoryboard3DScene* scene;
    CEkString id;
    bool selected = false;
    std::unique_ptr<SEkStoryboardEffectInfo> internalEffect;
    CEkStoryboard3DObjectBase* parent = nullptr;
    bool worldTransformValid = false;
    CEkMatrix4x4 worldTransform;
    int32_t userTag = 0; // for clients; the scene never reads it

protected:
    // Reads "id"; an empty one is logged and the element skipped (false).
    bool readId(CEkXmlStreamReader& reader);
    // The children up to endName: the one "paramSet" as typeName, anything
    // else skipped; then the default internal effect when none was read.
    void parseParamSetChildren(CEkXmlStreamReader& reader, const char* endName,
                               const CEkString& typeName);

private:
    // Where each of the twelve transform values comes from, worked out on
    // the first composition: a scene does not change once parsed, so only
    // animated and expression values are evaluated per update, and a
    // transform without them is computed once.
    struct STransformPlan {
        const CEkString* dynamicNames[12] = {}; // null: the value is fixed
        double values[12] = {};
        bool hasDynamicValues = false;
        CEkMatrix4x4 fixedTransform;
    };
    const STransformPlan& transformPlan(const SEkStoryboard3DTransformNames& names);
    static void applyTransform(const SEkStoryboard3DTransformNames& names, const double* values,
                               CEkMatrix4x4& matrix);

    std::unique_ptr<STransformPlan> m_transformPlan;

    // Steps of one object whose parent, if any, is already up to date.
    void computeWorldTransform(double timeMs, float timelineAspectRatio,
                               const CEkExpressionVarCtx* vars);
};
