/*
 * Holds what cameras, layers, lights and axes share: reading the id and the internal effect, and
 * turning that effect's parameters into local and world transforms. Parsing fills internalEffect;
 * the first composition then builds a plan that separates fixed values from animated ones, and
 * later updates evaluate only the latter. World transforms are computed from the root of a parent
 * chain down, with worldTransformValid marking what is already done in the current update.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

#include <cmath>
#include <vector>

namespace {

// Smaller rotations are rounding noise of the authoring tools.
constexpr double kMinimumRotation = 0.01;
// Aspect ratios closer than this count as equal.
constexpr float kAspectTolerance = 0.005f;

// Groups not asked for keep empty names, which transformPlan and applyTransform read as "no such
// parameter".
SEkStoryboard3DTransformNames makeNames(bool rotation, bool scale, bool anchor)
{
    static const char* const kAxes[] = {"X", "Y", "Z"};
    SEkStoryboard3DTransformNames names;
    for (int i = 0; i < 3; ++i) {
        const CEkString axis = CEkString::fromLatin1(kAxes[i]);
        names.translation[i] = CEkString::fromLatin1("trans") + axis;
        if (rotation)
            names.rotation[i] = CEkString::fromLatin1("rot") + axis;
        if (scale)
            names.scale[i] = CEkString::fromLatin1("scale") + axis;
        if (anchor)
            names.anchor[i] = CEkString::fromLatin1("anchor") + axis;
    }
    return names;
}

} // namespace

const SEkStoryboard3DTransformNames& EkStoryboard3DTransformNames(bool rotation, bool scale,
                                                                  bool anchor)
{
    // The table order must match the index computed below, with rotation worth 4, scale 2 and
    // anchor 1: a camera asks for (true, false, true) and gets entry 5. The entries are static, so
    // plans can keep pointers to the names.
    static const SEkStoryboard3DTransformNames kNames[8] = {
        makeNames(false, false, false), makeNames(false, false, true),
        makeNames(false, true, false),  makeNames(false, true, true),
        makeNames(true, false, false),  makeNames(true, false, true),
        makeNames(true, true, false),   makeNames(true, true, true),
    };
    return kNames[(rotation ? 4 : 0) + (scale ? 2 : 0) + (anchor ? 1 : 0)];
}

CEkStoryboard3DObjectBase::CEkStoryboard3DObjectBase(CEkStoryboard3DScene* owner) : scene(owner) {}

// Out of line because internalEffect points to a type the header only forward-declares.
CEkStoryboard3DObjectBase::~CEkStoryboard3DObjectBase() = default;

bool CEkStoryboard3DObjectBase::isInvalid() const
{
    return id.isEmpty() || !internalEffect || internalEffect->isUnknownEffect();
}

std::unique_ptr<SEkStoryboardEffectInfo>
CEkStoryboard3DObjectBase::createInternalEffect(const CEkString& typeName) const
{
    SEkStoryboardEffectDescRegistry* types = scene->environment->effectTypes.get();
    const SEkStoryboardEffectDesc* type = types->find(typeName);
    if (!type) {
        ekCritical() << "Invalid effect name " << typeName;
        return nullptr;
    }
    return std::make_unique<SEkStoryboardEffectInfo>(types, type);
}

void CEkStoryboard3DObjectBase::parseParamSet(CEkXmlStreamReader& reader, const CEkString& typeName)
{
    // The first usable paramSet wins; the extra element is still skipped so that the reader moves
    // past it.
    if (internalEffect) {
        reader.skipCurrentElement();
        ekCritical("You can't have more than one internal effect!");
        return;
    }
    auto effect = std::make_unique<SEkStoryboardEffectInfo>(scene->environment->effectTypes.get());
    EkParseStoryboardEffectElement(effect.get(), reader, scene->effectDurationMs, typeName,
                                   CEkString::fromLatin1("paramSet"));
    if (!effect->isUnknownEffect())
        internalEffect = std::move(effect);
}

bool CEkStoryboard3DObjectBase::readId(CEkXmlStreamReader& reader)
{
    // Reads from the start element, so it has to run before the children are visited. After a
    // false result the element is already consumed and the caller must return without touching the
    // reader.
    id = reader.attributes().value(CEkLatin1String("id")).toString();
    if (!id.isEmpty())
        return true;
    ekCritical("Id is empty!");
    reader.skipCurrentElement();
    return false;
}

void CEkStoryboard3DObjectBase::parseParamSetChildren(CEkXmlStreamReader& reader,
                                                      const char* endName,
                                                      const CEkString& typeName)
{
    EkForEachXmlChild(reader, CEkLatin1String(endName), [&](const CEkString& child) {
        if (child == CEkLatin1String("paramSet"))
            parseParamSet(reader, typeName);
        else
            reader.skipCurrentElement();
    });
    // Covers both a missing paramSet and one whose effect was unknown. The result can still be
    // null when typeName is not registered, and isInvalid then reports the object.
    if (!internalEffect)
        internalEffect = createInternalEffect(typeName);
}

namespace {

// The names in the order of a plan's values.
const CEkString& nameAt(const SEkStoryboard3DTransformNames& names, int i)
{
    // Three values to a group: index 7 is group 2, axis 1, which is scaleY.
    const CEkString* groups[] = {names.translation, names.rotation, names.scale, names.anchor};
    return groups[i / 3][i % 3];
}

} // namespace

const CEkStoryboard3DObjectBase::STransformPlan&
CEkStoryboard3DObjectBase::transformPlan(const SEkStoryboard3DTransformNames& names)
{
    // The plan is built once and names is ignored afterwards, so an object must pass the same
    // names each time, and parameters changed after the first composition are not picked up in
    // fixed values.
    if (m_transformPlan)
        return *m_transformPlan;
    auto plan = std::make_unique<STransformPlan>();
    for (int i = 0; i < 12; ++i) {
        const CEkString& name = nameAt(names, i);
        if (name.isEmpty())
            continue;
        // A value driven by an animation or an expression depends on the time, so only its name is
        // stored. The rest are read once at time 0 without variables.
        if (internalEffect->animations.count(name) || internalEffect->expressions.count(name)) {
            plan->dynamicNames[i] = &name;
            plan->hasDynamicValues = true;
        }
        else {
            plan->values[i] = internalEffect->getFloatParam(name, 0.0, nullptr);
        }
    }
    // A single dynamic value makes the whole matrix time-dependent, because the steps are
    // multiplied in order; the fixed transform is worth computing only when there is none.
    if (!plan->hasDynamicValues)
        applyTransform(names, plan->values, plan->fixedTransform);
    m_transformPlan = std::move(plan);
    return *m_transformPlan;
}

void CEkStoryboard3DObjectBase::composeTransform(const SEkStoryboard3DTransformNames& names,
                                                 double timeMs, const CEkExpressionVarCtx* vars,
                                                 CEkMatrix4x4& matrix)
{
    // Without an effect the matrix is left as it came, which gives an identity local transform
    // during a world update.
    if (!internalEffect)
        return;
    const STransformPlan& plan = transformPlan(names);
    if (!plan.hasDynamicValues) {
        matrix *= plan.fixedTransform;
        return;
    }
    double values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = plan.dynamicNames[i]
                        ? internalEffect->getFloatParam(*plan.dynamicNames[i], timeMs, vars)
                        : plan.values[i];
    applyTransform(names, values, matrix);
}

// T(translation + anchor) . Rz . Ry . Rx . S . T(-anchor), each multiplied
// on the right.
void CEkStoryboard3DObjectBase::applyTransform(const SEkStoryboard3DTransformNames& names,
                                               const double* values, CEkMatrix4x4& matrix)
{
    // The twelve values lie in the order nameAt uses: translation, rotation, scale, anchor, each
    // as X, Y, Z.
    const double* translation = values;
    const double* rotation = values + 3;
    const double* scale = values + 6;
    const double* anchor = values + 9;
    const bool anchored =
        !names.anchor[0].isEmpty() || !names.anchor[1].isEmpty() || !names.anchor[2].isEmpty();
    // Kinds without an anchor have zeros in those slots, so the sum is then the plain translation.
    // With an anchor, rotation and scale turn about that point: for translation 5 and anchor 2 the
    // matrix moves by 7 here and by -2 at the end, so the anchor point itself lands at 7.
    matrix.translate(float(translation[0] + anchor[0]), float(translation[1] + anchor[1]),
                     float(translation[2] + anchor[2]));
    static const float kAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Counts down so that Z is multiplied first and X last. A rotation of 0.005 is dropped, one of
    // 0.01 is applied.
    for (int i = 2; i >= 0; --i) {
        if (!names.rotation[i].isEmpty() && std::fabs(rotation[i]) >= kMinimumRotation)
            matrix.rotate(float(rotation[i]), kAxes[i][0], kAxes[i][1], kAxes[i][2]);
    }
    // The name has to be checked because a kind without scale has zeros in these slots, and
    // scaling by them would flatten the object.
    if (!names.scale[0].isEmpty())
        matrix.scale(float(scale[0]), float(scale[1]), float(scale[2]));
    if (anchored)
        matrix.translate(float(-anchor[0]), float(-anchor[1]), float(-anchor[2]));
}

void CEkStoryboard3DObjectBase::updateWorldTransform(double timeMs, float timelineAspectRatio,
                                                     const CEkExpressionVarCtx* vars)
{
    if (worldTransformValid)
        return;
    // With no parent or an up-to-date one, a single step is enough and no chain needs to be
    // allocated.
    if (!parent || parent->worldTransformValid) {
        computeWorldTransform(timeMs, timelineAspectRatio, vars);
        return;
    }
    // Root first, without recursion: a long chain of links must not exhaust
    // the stack. Links never form a cycle (the scene refuses the closing one).
    std::vector<CEkStoryboard3DObjectBase*> chain;
    // Stops at the first valid ancestor, whose transform can be used as it is. For C linked to B
    // linked to A, with none valid, the chain is C, B, A and the loop below computes A, B, C.
    for (CEkStoryboard3DObjectBase* object = this; object && !object->worldTransformValid;
         object = object->parent)
        chain.push_back(object);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->computeWorldTransform(timeMs, timelineAspectRatio, vars);
}

void CEkStoryboard3DObjectBase::computeWorldTransform(double timeMs, float timelineAspectRatio,
                                                      const CEkExpressionVarCtx* vars)
{
    // Has to come before computeLocalTransform, which may evaluate expressions that read the
    // aspect ratio.
    if (internalEffect && internalEffect->hasExpressions)
        EkExprSetBuiltinVariable(internalEffect.get(), 1, CEkVariant(double(timelineAspectRatio)));
    CEkMatrix4x4 local;
    computeLocalTransform(timeMs, vars, local);
    if (kind() == Layer) {
        const float expected = static_cast<const CEkStoryboard3DLayer*>(this)->expectedAR;
        // Fits a layer designed for one frame shape to the timeline's: expected 1.0 on a 2.0
        // timeline is stretched to twice the width. With 1.7778 against 1.78 the difference is
        // below the tolerance and nothing happens.
        if (expected > 0.0f && timelineAspectRatio > 0.0f &&
            std::fabs(expected - timelineAspectRatio) > kAspectTolerance) {
            CEkMatrix4x4 stretch;
            stretch.scale(timelineAspectRatio / expected, 1.0f);
            // Multiplied on the left, so the stretch acts along the parent's x axis after the
            // layer's own rotation, and it also carries the layer's position with it.
            local = stretch * local;
        }
    }
    // Reads the parent's matrix unchecked, so the parent must have been computed first. Objects
    // linked to a stretched layer inherit its stretch.
    worldTransform = parent ? parent->worldTransform * local : local;
    worldTransformValid = true;
}
