#include "app/player/controls/KSColorToolButton.h"

#include "app/player/dialogs/KSColorDialog.h"
#include "tests/app/support/KSTestApplication.h"

#include <QColorDialog>
#include <QPushButton>
#include <QToolButton>

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

class KSColorToolButtonTest : public KSWidgetTest {
protected:
    // Builds (or not) the palette; the menu it opens is closed from the event loop.
    void pressButton()
    {
        QTimer::singleShot(0, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++palettesOpened;
                KSSaveLook(popup, "color_palette");
                popup->close();
            }
        });
        button.initPalette();
        QCoreApplication::processEvents();
    }

    QAbstractButton* swatch(int row, int column)
    {
        auto* grid = qobject_cast<QGridLayout*>(button.findChild<QWidget*>("popContainer")->layout());
        return qobject_cast<QAbstractButton*>(grid->itemAtPosition(row, column)->widget());
    }

    static bool marked(QAbstractButton* swatch)
    {
        return swatch->styleSheet().contains("#007AFF");
    }

    QList<QAbstractButton*> markedSwatches()
    {
        QList<QAbstractButton*> result;
        for (auto* each : button.findChildren<QAbstractButton*>("btn_color")) {
            if (marked(each))
                result << each;
        }
        return result;
    }

    CKSColorToolButton button;
    int palettesOpened = 0;
};

TEST_F(KSColorToolButtonTest, TheFirstPressBuildsThePaletteAndOpensIt)
{
    button.resize(40, 22);
    button.show();
    button.setColor(QColor("#306048"));
    EXPECT_EQ(button.menu(), nullptr);
    pressButton();
    EXPECT_EQ(palettesOpened, 1);
    ASSERT_NE(button.menu(), nullptr);
    EXPECT_EQ(button.findChildren<QAbstractButton*>("btn_color").size(), 65);
    EXPECT_EQ(markedSwatches(), QList<QAbstractButton*>({swatch(0, 0)})) << "white starts marked";
    EXPECT_EQ(button.findChild<QWidget*>("btn_more"),
              qobject_cast<QGridLayout*>(button.findChild<QWidget*>("popContainer")->layout())
                  ->itemAtPosition(6, 9)
                  ->widget());
    KSSaveLook(&button, "color_button");

    QAbstractButton* firstSwatch = swatch(0, 0);
    button.initPalette();
    EXPECT_EQ(palettesOpened, 1) << "a built palette opens by the button's own menu";
    EXPECT_EQ(swatch(0, 0), firstSwatch);
    EXPECT_EQ(button.findChildren<QAbstractButton*>("btn_color").size(), 65);
}

TEST_F(KSColorToolButtonTest, BuildingThePaletteKeepsTheColourShown)
{
    // A caption's red text: opening its colour button the first time must
    // not show white in its place.
    button.resize(72, 22);
    button.show();
    button.setColor(QColor("#D33A47"));
    pressButton();
    QLabel* swatchLabel = nullptr;
    for (QLabel* label : button.findChildren<QLabel*>())
        if (label->objectName() != "labelArrow")
            swatchLabel = label;
    ASSERT_NE(swatchLabel, nullptr);
    const QImage shown = swatchLabel->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor("#D33A47"));
}

TEST_F(KSColorToolButtonTest, ClickingASwatchMarksOnlyItAndReportsItsColour)
{
    pressButton();
    QSignalSpy changed(&button, &CKSColorToolButton::signalColorChange);
    swatch(0, 3)->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), QColor("#989898"));
    EXPECT_EQ(markedSwatches(), QList<QAbstractButton*>({swatch(0, 3)}))
        << "not the other grey of the same colour";
}

TEST_F(KSColorToolButtonTest, APickedColourMarksEverySwatchOfThatColour)
{
    pressButton();
    struct Case {
        const char* picked;
        QList<QPoint> marked; // (row, column)
    };
    const Case cases[] = {
        {"#306048", {QPoint(4, 9)}},
        {"#8e9778", {QPoint(6, 4)}},
        {"#989898", {QPoint(0, 2), QPoint(0, 3)}},
        {"#123456", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        QSignalSpy changed(&button, &CKSColorToolButton::signalColorChange);
        button.on_colorSelected(QColor(c.picked));
        EXPECT_EQ(changed.count(), 1);
        QList<QAbstractButton*> expected;
        for (const QPoint& at : c.marked)
            expected << swatch(at.x(), at.y());
        QList<QAbstractButton*> actual = markedSwatches();
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(KSColorToolButtonTest, MoreOpensThePickerWhoseEveryColourAppliesAtOnce)
{
    pressButton();
    QSignalSpy changed(&button, &CKSColorToolButton::signalColorChange);
    bool pickerShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CKSColorDialog*>(QApplication::activeModalWidget());
        pickerShown = dialog != nullptr;
        if (!dialog)
            return;
        auto* picker = dialog->findChild<QColorDialog*>();
        picker->setCurrentColor(QColor("#E46459"));
        picker->setCurrentColor(QColor("#306048"));
        dialog->findChild<QPushButton*>("btn_close")->click();
    });
    button.findChild<QToolButton*>("btn_more")->click();
    EXPECT_TRUE(pickerShown);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QColor>(), QColor("#306048"));
    EXPECT_EQ(markedSwatches(), QList<QAbstractButton*>({swatch(4, 9)}));
}

TEST(KSColorConversion, EngineColoursBecomeToolkitColoursClamped)
{
    struct Case {
        SEkColor ek;
        QColor expected;
    };
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, QColor(255, 127, 0, 255)},
        {{0.2f, 0.4f, 0.6f, 0.8f}, QColor(51, 102, 153, 204)},
        {{2, -1, 0.5f, 1.5f}, QColor(255, 0, 127, 255)},
    };
    for (const Case& c : cases) {
        const QColor color = colorFromEkColor(c.ek);
        EXPECT_TRUE(color.isValid());
        EXPECT_EQ(color.rgba(), c.expected.rgba()) << color.name(QColor::HexArgb).toStdString();
    }
    const SEkColor back = ekColorFromColor(QColor(255, 0, 51, 255));
    EXPECT_TRUE(back.fuzzyEquals(SEkColor{1, 0, 0.2f, 1}));
}

} // namespace
