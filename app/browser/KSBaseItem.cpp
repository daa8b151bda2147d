#include "app/browser/KSBaseItem.h"

CKSBaseItem::CKSBaseItem(QWidget* parent) : QFrame(parent) {}
