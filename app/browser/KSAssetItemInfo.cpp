#include "app/browser/KSAssetItemInfo.h"

void registerAssetItemMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<KSItemType>("KSItemType");
        qRegisterMetaType<SKSAssetItemInfo>("SKSAssetItemInfo");
        return true;
    }();
    (void)registered;
}
