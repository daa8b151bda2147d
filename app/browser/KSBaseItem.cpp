#include "app/browser/KSBaseItem.h"

CKSBaseItem::CKSBaseItem(QWidget* parent) : QFrame(parent) {}

#include "moc_KSBaseItem.cpp"
