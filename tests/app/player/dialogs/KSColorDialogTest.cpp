/*
 * Checks that the colour dialog passes on each colour change of the embedded Qt picker at once,
 * without an OK button to confirm it.
 */
#include "app/player/dialogs/KSColorDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QColorDialog>
#include <QSignalSpy>

namespace {

using KSColorDialogTest = KSWidgetTest;

TEST_F(KSColorDialogTest, ReportsEveryPickedColourAtOnce)
{
    CKSColorDialog dialog;
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* picker = dialog.findChild<QColorDialog*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->testOption(QColorDialog::NoButtons));
    QSignalSpy picked(&dialog, &CKSColorDialog::currentColorChanged);

    picker->setCurrentColor(QColor("#306048"));
    // Differs from the colour before it, because the picker signals only changes; the same colour
    // twice would give one report.
    picker->setCurrentColor(QColor("#E46459"));
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).value<QColor>(), QColor("#E46459"));

    dialog.show();
    KSSaveLook(&dialog, "color_dialog");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btn_ok")->isVisible());
}

} // namespace
