#pragma once

#include "app/timeline/KSFilter.h"

class CEkProjVideoFx;

// The model of one video effect of a video clip: the effect model bound to
// one engine effect of the clip's effect, raw effect or positioner slot.
class CKSVideoClipFilter : public CKSFilter {
public:
    enum Kind : int32_t { BuiltinKind = 0, PackagedKind = 1 };

    // The built-in name, the package id, or the positioner's engine name.
    explicit CKSVideoClipFilter(const QString& name);

    // Takes a reference to the effect and drops the old one. A new effect's
    // kind is recorded and its instance fills the cache: every parameter of
    // a built-in effect, only the common settings of a packaged one.
    void setEngineFx(CEkProjVideoFx* fx);
    CEkProjVideoFx* engineVideoFx() const;

    int32_t fxKind() const { return m_fxKind; }

private:
    int32_t m_fxKind = BuiltinKind;
};
