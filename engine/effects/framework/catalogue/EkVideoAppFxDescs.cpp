#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

#include "engine/project/effects/EkAppFxInstance.h"

CEkString CEkSetAlphaAppFxDesc::getAuxiliaryFilePath(const CEkAppFxInstance* instance,
                                                     int index) const
{
    // The one file is the alpha picture the user chose.
    return index == 0 && instance ? instance->getStringVal("Alpha File") : CEkString();
}
