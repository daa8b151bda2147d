#pragma once

#include <QString>

class CKSEffectListWidget;
class QHBoxLayout;
class QWidget;

// What the caption page and panel do with their package lists: online
// material lists in pick mode (a leading "none" tile; a picked tile is
// reported instead of added to the timeline) of the caption materials of a
// kind (1 renderer, 2 context, 3 in, 4 out, 5 loop animation).

// The list, put into the holder.
CKSEffectListWidget* createCaptionPickList(int kind, bool tallTiles, QWidget* parent,
                                           QHBoxLayout* holder);
// Loads the first page once; a list not loaded yet tries again each call.
void loadListFirstPage(CKSEffectListWidget* list);
// Selects the first tile of the package (the "none" tile for the empty
// id); no such tile leaves the selection as it was. Whether it was found.
bool selectPackageTile(CKSEffectListWidget* list, const QString& packageId);
