#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"

class CEkExpressionVarCtx;
struct IEkEffectContext;
struct SEkStoryboardEffectInfo;

// The state of one parsed storyboard effect while it filters frames: the
// context of the engine effect behind its filter (when that effect works
// with one) and the expression variables its parameters are evaluated with.
// Parameter reads never fail: bad names and kinds are logged and read as
// zero, false, an empty text or the all-zero colour.
class CEkStoryboardEffectInstanceContext {
public:
    // Takes a reference to the effect context and the variables (either may be null).
    CEkStoryboardEffectInstanceContext(SEkStoryboardEffectInfo* effectInfo,
                                       IEkEffectContext* effectContext,
                                       CEkExpressionVarCtx* exprVars);
    CEkStoryboardEffectInstanceContext(const CEkStoryboardEffectInstanceContext&) = delete;
    CEkStoryboardEffectInstanceContext&
    operator=(const CEkStoryboardEffectInstanceContext&) = delete;
    virtual ~CEkStoryboardEffectInstanceContext();

    double getFloatParam(const CEkString& name, double time);
    // At time 0.
    CEkString getStringParam(const CEkString& name);
    CEkString getStringParam(const CEkString& name, double time);
    // Static value or the type's default: these kinds are never animated.
    bool getBooleanParam(const CEkString& name) const;
    SEkColor getColorParam(const CEkString& name) const;
    // The engine effect's context with a reference added, or null.
    IEkEffectContext* getAttachedObject() const;

    SEkStoryboardEffectInfo* getEffectInfo() const { return effectInfo; }

protected:
    SEkStoryboardEffectInfo* effectInfo;
    IEkEffectContext* effectContext;
    CEkExpressionVarCtx* exprVars;
};
