#include "app/panels/caption/KSCaptionPackageLists.h"

#include "engine/assets/EkAssetPackage.h"

#include <QFileInfo>

CKSEffectListWidget* createCaptionPickList(int, bool, QWidget*, QHBoxLayout*)
{
    return nullptr;
}

void loadListFirstPage(CKSEffectListWidget*) {}

void selectPackageTile(CKSEffectListWidget*, const QString&) {}

int packageAssetType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (int type : {8, 9, 10, 11, 12})
        if (!suffix.isEmpty() && suffix == EkAssetTypeName(type).toQString())
            return type;
    return 0;
}
