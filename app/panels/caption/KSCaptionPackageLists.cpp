/*
 * Creates the caption package lists and selects tiles in them by package id. A list is created
 * into its holder first and loaded by a separate call; until it has tiles, the "none" tile cannot
 * be found and selecting it answers false.
 */
#include "app/panels/caption/KSCaptionPackageLists.h"

#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"

#include <QHBoxLayout>

namespace {

// The material centre's numbers of the caption materials.
constexpr int32_t kCaptionMaterialType = 3;
constexpr int32_t kCaptionMaterialCategory = 2;

// The leading "none" tile of a list in pick mode.
CKSBaseItem* noneTile(CKSListWidget* tiles)
{
    // An empty list has no item 0 to ask for a widget.
    if (tiles->count() == 0)
        return nullptr;
    // The cast gives null for a missing widget or one of another class, and the type check keeps
    // an ordinary first tile from passing as "none".
    auto* tile = qobject_cast<CKSBaseItem*>(tiles->itemWidget(tiles->item(0)));
    return tile && tile->assetInfo().itemType == KSItemNone ? tile : nullptr;
}

} // namespace

CKSEffectListWidget* createCaptionPickList(int kind, bool tallTiles, QWidget* parent,
                                           QHBoxLayout* holder)
{
    SKSMaterialCategory category;
    category.type = kCaptionMaterialType;
    category.category = kCaptionMaterialCategory;
    category.kind = kind;
    auto* list = new CKSEffectListWidget(category, parent, tallTiles, true);
    holder->addWidget(list);
    return list;
}

void loadListFirstPage(CKSEffectListWidget* list)
{
    if (list)
        list->loadFirstPage();
}

bool selectPackageTile(CKSEffectListWidget* list, const QString& packageId)
{
    if (!list)
        return false;
    CKSListWidget* tiles = list->listWidget();
    CKSBaseItem* tile = packageId.isEmpty() ? noneTile(tiles) : list->tileOf(packageId);
    // Returning before selectItem is what keeps the old selection when the package has no tile.
    if (!tile)
        return false;
    tiles->selectItem(tile);
    return true;
}
