/*
 * Ties a parsed effect to the engine effect context and the expression variables it is evaluated
 * with, and forwards parameter reads to the parsed effect. The variables go along with float and
 * string reads but not with boolean and colour reads. The two counted objects are held from
 * constructor to destructor.
 */
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

// effectInfo is held without a reference, so the parsed effect must outlive this object.
CEkStoryboardEffectInstanceContext::CEkStoryboardEffectInstanceContext(
    SEkStoryboardEffectInfo* effectInfo, IEkEffectContext* effectContext,
    CEkExpressionVarCtx* exprVars)
    : effectInfo(effectInfo), effectContext(effectContext), exprVars(exprVars)
{
    if (effectContext)
        effectContext->AddRef();
    if (exprVars)
        exprVars->addRef();
}

CEkStoryboardEffectInstanceContext::~CEkStoryboardEffectInstanceContext()
{
    if (exprVars)
        exprVars->release();
    if (effectContext)
        effectContext->Release();
}

double CEkStoryboardEffectInstanceContext::getFloatParam(const CEkString& name, double time)
{
    return effectInfo->getFloatParam(name, time, exprVars);
}

CEkString CEkStoryboardEffectInstanceContext::getStringParam(const CEkString& name)
{
    return effectInfo->getStringParam(name, 0.0, exprVars);
}

CEkString CEkStoryboardEffectInstanceContext::getStringParam(const CEkString& name, double time)
{
    return effectInfo->getStringParam(name, time, exprVars);
}

bool CEkStoryboardEffectInstanceContext::getBooleanParam(const CEkString& name) const
{
    return effectInfo->getBooleanParam(name);
}

SEkColor CEkStoryboardEffectInstanceContext::getColorParam(const CEkString& name) const
{
    return effectInfo->getColorParam(name);
}

// The caller must Release a non-null result, as the context cache does after each operation.
IEkEffectContext* CEkStoryboardEffectInstanceContext::getAttachedObject() const
{
    if (effectContext)
        effectContext->AddRef();
    return effectContext;
}
