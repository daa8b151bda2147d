#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkProjObject.h"

class CEkAppFxDesc;

// A project object that owns one application effect instance: the base of
// clip effects, track and timeline filters and transitions.
class CEkProjAppFx : public CEkProjObject {
public:
    // Adopts the caller's reference on the instance (which may be null).
    CEkProjAppFx(int32_t objectType, CEkAppFxInstance* instance, IEkProjectContext* context);

    // Releases the instance's engine effects and the instance, then detaches.
    void detach(IEkProjectContext* context) override;
    virtual void onTimelineAspectRatioChanged(uint32_t) {}

    CEkAppFxInstance* getInstance() const { return m_instance; }
    // The descriptor's application-level name; empty when detached.
    CEkByteArray getBuiltinFxName() const;
    // The engine effect the descriptor wraps; empty when detached.
    CEkString getInternalFxName() const;
    // The same in UTF-8, as the engine takes it.
    CEkByteArray getInternalFxNameUtf8() const;
    // The same into an array that may hold it already: one sharing it is
    // left as it is, so a walk over many users of one effect copies (and
    // counts a reference to) the name once.
    void getInternalFxNameUtf8(CEkByteArray* name) const;

protected:
    ~CEkProjAppFx() override;

private:
    CEkAppFxInstance* m_instance;
    // The instance's, which it keeps for its life: the names are read from
    // here without a visit to the instance.
    CEkAppFxDesc* m_descriptor;
};
