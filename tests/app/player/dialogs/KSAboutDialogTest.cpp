/*
 * Checks that the version badge stays two pixels right of the product name, level with its top,
 * when the name's length changes.
 */
#include "app/player/dialogs/KSAboutDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QLabel>

namespace {

using KSAboutDialogTest = KSWidgetTest;

// Returns the first label whose text matches exactly, or null if there is none.
QLabel* labelWithText(QWidget* parent, const QString& text)
{
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

TEST_F(KSAboutDialogTest, TheVersionBadgeStaysRightOfTheProductName)
{
    CKSAboutDialog dialog;
    // The dialog lives on the stack, so closing it must not delete it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QLabel* product = labelWithText(&dialog, "Kestrel-PC");
    QLabel* badge = labelWithText(&dialog, "v1.0.0");
    ASSERT_NE(product, nullptr);
    ASSERT_NE(badge, nullptr);
    dialog.show();

    for (const QString& name : {QString("Kestrel-PC"), QString("A much longer product name")}) {
        product->setText(name);
        // The new text only posts a layout request; delivering it here updates the geometry before
        // the positions are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        dialog.grab();
        EXPECT_EQ(badge->pos(), QPoint(product->x() + product->width() + 2, product->y()));
    }
    KSSaveLook(&dialog, "about_dialog");
}

} // namespace
