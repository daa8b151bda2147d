#include "app/panels/KSEditTypes.h"

#include "engine/core/geometry/EkPointF.h"

Q_DECLARE_METATYPE(CEkPointF)

void registerEditMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<EDITOPERATION>("EDITOPERATION");
        qRegisterMetaType<RECTTYPE>("RECTTYPE");
        qRegisterMetaType<CEkPointF>("CEkPointF");
        return true;
    }();
    (void)registered;
}
