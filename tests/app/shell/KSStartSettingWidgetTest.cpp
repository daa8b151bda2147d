/*
 * Drives the settings widget by sending mouse, enter and leave events straight to its rows, then
 * checks the signals and style sheets that result. The policy viewer and the version page are also
 * built on their own and inspected without being shown. The last test joins the parts: a press on
 * a row inside the home window has to bring up the policy viewer with the right text and parent.
 */
#include "app/shell/KSStartSettingWidget.h"
#include "app/shell/KSPolicyDialog.h"
#include "app/shell/KSStartWindow.h"
#include "app/shell/KSVersionUpdateDialog.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestFolders.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// The widget member is constructed before SetUp runs, so the application must exist by then. The
// global test environment sees to that; the call in SetUp gets the object already made.
class KSStartSettingWidgetTest : public testing::Test {
protected:
    void SetUp() override { KSShellApplication(); }

    // sendEvent delivers at once, so whatever the row does in answer has happened when this
    // returns. Tests can check results on the next line without running an event loop.
    static void press(QWidget* row, Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), row->mapToGlobal(QPoint(5, 5)),
                          button, button, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    }

    CKSStartSettingWidget widget{nullptr};
};

TEST_F(KSStartSettingWidgetTest, RowsAskForTheirPageAndTheVersionRowForNothing)
{
    EXPECT_EQ(widget.size(), QSize(227, 165));
    EXPECT_EQ(widget.objectName(), "CKSStartSettingWidget");
    EXPECT_EQ(widget.findChild<QLabel*>("label_version")->text(), "1.0.0");
    // The list records each signal in order, so comparing it whole also catches a page asked for
    // twice.
    QList<int> arrows;
    QObject::connect(&widget, &CKSStartSettingWidget::signalSettingArrowClick,
                     [&arrows](CKSStartSettingWidget::SETTINGARROW arrow) { arrows << arrow; });
    const struct {
        QWidget* row;
        int expected; // 0: no signal
    } rows[] = {{widget.agreementRow(), 1}, {widget.privacyRow(), 2}, {widget.versionRow(), 0}};
    for (const auto& row : rows) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // Cleared for each button, because left and right must each give exactly one signal on
            // their own.
            arrows.clear();
            press(row.row, button);
            if (row.expected == 0) {
                EXPECT_EQ(arrows.count(), 0) << row.row->objectName().toStdString();
            }
            else {
                EXPECT_EQ(arrows, QList<int>{row.expected}) << row.row->objectName().toStdString();
            }
        }
    }
}

TEST_F(KSStartSettingWidgetTest, HoveringARowLightensItUntilTheMouseLeaves)
{
    // The version row is included: it lightens like the others although pressing it asks for
    // nothing.
    for (QWidget* row : {widget.agreementRow(), widget.privacyRow(), widget.versionRow()}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        EXPECT_EQ(row->styleSheet(), "background: #222429");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        EXPECT_EQ(row->styleSheet(), "background: #1B1D21");
    }
}

TEST_F(KSStartSettingWidgetTest, ThePolicyViewerShowsTheUtf8PageAndAMissingPageEmpty)
{
    const QString folder = QString::fromStdString(EkFreshTestFolder());
    const QString page = folder + "/page.html";
    // Umlaut, dash, Chinese and tick each take several bytes in UTF-8, so decoding the page as a
    // one-byte character set would change the text.
    const QString text = QString::fromUtf8("Nutzungsbedingungen für Schnitt – 隐私政策 ✓");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<html><body><h2>" + text + "</h2></body></html>").toUtf8());
    file.close();

    auto* shown = new CKSPolicyDialog("Agreement", page);
    EXPECT_EQ(shown->textView()->toPlainText(), text);
    EXPECT_TRUE(shown->textView()->isReadOnly());
    EXPECT_EQ(shown->textView()->objectName(), "textedit_bk_white");
    EXPECT_EQ(shown->size(), QSize(720, 800));
    delete shown;

    // One path is on disk and the other in the compiled-in resources; both must give an empty
    // viewer, not a failure.
    for (const QString& missing : {folder + "/none.html", QString(":/res/policy/none.html")}) {
        auto* empty = new CKSPolicyDialog("Policy", missing);
        EXPECT_TRUE(empty->textView()->toPlainText().isEmpty());
        delete empty;
    }
}

TEST_F(KSStartSettingWidgetTest, TheVersionPageShowsTheVersion)
{
    auto* page = new CKSVersionUpdateDialog;
    EXPECT_EQ(page->versionLabel()->text(), "1.0.0");
    EXPECT_EQ(page->size(), QSize(360, 240));
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Version")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("current version:")) << texts.join('|').toStdString();
    delete page;
}

// The home window's settings button pops the settings up; its rows open the
// agreement and the privacy policy over the home window.
TEST_F(KSStartSettingWidgetTest, TheHomeWindowOpensThePagesOfItsSettingsRows)
{
    CKSStartWindow home;
    auto* button = home.findChild<QToolButton*>("btnSetting");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    // value(0) gives null for an empty menu and qobject_cast passes null on, so a missing action
    // ends the test at the assertion below.
    auto* action = qobject_cast<QWidgetAction*>(button->menu()->actions().value(0));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->defaultWidget(), home.settingWidget());

    const struct {
        QWidget* row;
        const char* heading;
    } rows[] = {{home.settingWidget()->agreementRow(), "User Agreement"},
                {home.settingWidget()->privacyRow(), "Privacy Policy"}};
    for (const auto& row : rows) {
        QString shownText;
        QWidget* shownParent = nullptr;
        // Registered before the press, since the dialog must have come and gone by the time the
        // press returns. If none appears, the text stays empty and the parent null, and both
        // checks fail.
        KSWhenShown<CKSPolicyDialog>([&](CKSPolicyDialog* dialog) {
            shownText = dialog->textView()->toPlainText();
            shownParent = dialog->parentWidget();
            // Closes the dialog so that the press can return and the next row gets its turn.
            dialog->reject();
        });
        press(row.row, Qt::LeftButton);
        EXPECT_TRUE(shownText.contains(row.heading)) << shownText.toStdString();
        EXPECT_EQ(shownParent, &home);
    }
}

} // namespace
