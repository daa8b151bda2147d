/*
 * Makes the edit types known to Qt's meta-type system by name, once per process.
 */
#include "app/panels/KSEditTypes.h"

void registerEditMetaTypes()
{
    // The static's initialiser runs on the first call; the value returned merely gives it
    // something to hold.
    static const bool registered = [] {
        qRegisterMetaType<EDITOPERATION>("EDITOPERATION");
        qRegisterMetaType<ANIMATIONTYPE>("ANIMATIONTYPE");
        qRegisterMetaType<EffectType>("EffectType");
        qRegisterMetaType<IntersectStatus>("IntersectStatus");
        qRegisterMetaType<RECTTYPE>("RECTTYPE");
        qRegisterMetaType<CEkPointF>("CEkPointF");
        qRegisterMetaType<CKSTrackCaption*>("CKSTrackCaption*");
        qRegisterMetaType<CKSTrackCompoundCaption*>("CKSTrackCompoundCaption*");
        return true;
    }();
    (void)registered;
}
