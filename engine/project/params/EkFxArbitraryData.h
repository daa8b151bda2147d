#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

// The base of structured parameter data (mask regions, expression variables,
// morph weights, ...), counted and held by parameter values of type 0.
class CEkFxArbitraryData : public CEkRefCountedObjBase {
public:
    // The value at position t between this object (0) and the other (1); the
    // output receives it with a reference for the caller. This base steps:
    // this object below 1, the other from 1 on. Nothing for a null output.
    virtual void interpolate(CEkFxArbitraryData* other, float t, CEkFxArbitraryData** out);
    // Copies the contents into an object of the same class; the base cannot.
    virtual bool CopyTo(CEkFxArbitraryData* target);

protected:
    ~CEkFxArbitraryData() override = default;
};
