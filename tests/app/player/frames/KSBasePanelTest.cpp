/*
 * Grabs a bare base panel to check its background colour, and checks the geometry that the list
 * delegate gives an item's editor.
 */
#include "app/player/frames/KSBasePanel.h"
#include "app/player/frames/KSListWidgetDelegate.h"

#include "tests/app/support/KSTestApplication.h"

#include <QLineEdit>
#include <QStyleOptionViewItem>

namespace {

using KSBaseFramesTest = KSWidgetTest;

TEST_F(KSBaseFramesTest, PanelsShareTheDarkBackground)
{
    CKSBasePanel panel;
    panel.resize(200, 120);
    EXPECT_EQ(panel.objectName(), "base_panel");
    const QImage image = KSGrabImage(&panel);
    EXPECT_EQ(QColor(image.pixel(100, 60)), QColor("#070709"));
}

TEST_F(KSBaseFramesTest, TheDelegatesEditorCoversExactlyTheItem)
{
    CKSListWidgetDelegate delegate;
    QLineEdit editor;
    QStyleOptionViewItem option;
    option.rect = QRect(12, 34, 96, 72);
    // An editor moved or narrowed to leave room for this 32 x 32 decoration would fail the
    // comparison below.
    option.decorationSize = QSize(32, 32);
    delegate.updateEditorGeometry(&editor, option, QModelIndex());
    EXPECT_EQ(editor.geometry(), option.rect);
}

} // namespace
