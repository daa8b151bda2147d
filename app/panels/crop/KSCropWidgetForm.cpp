/*
 * Builds the crop dialog's controls at fixed coordinates on a 961 by 681 frame and wires them to
 * the dialog's slots. buildForm allocates the Form record and fills it, along with the dialog's
 * own live window and canvas pointers. connectForm dereferences that record, so it can run only
 * after buildForm, and the starting values given while building therefore reach no slot. The
 * widgets belong to their Qt parents; the record merely points at them.
 */
#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidgetForm.h"
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

// The live window and the canvas over it both take this size, so a point on the canvas is the same
// point in the window. It is 16:9: 880 / 16 = 55 and 55 * 9 = 495.
constexpr QSize kPreviewSize(880, 495);
// Milliseconds on the time slider for microseconds everywhere else: a 32-bit
// position then covers 24 days of clip instead of 35 minutes.
constexpr int kSliderStep = 1000;

// The ratio items and the canvas's ratio mode each one selects.
const struct {
    // QT_TRANSLATE_NOOP only marks the literal for extraction; the lookup happens at tr() when the
    // item is added, and a ratio without a translation comes back unchanged.
    const char* text;
    // Stored as the item's data, so the mode need not equal the item's index in the list.
    int mode;
} kRatioItems[] = {
    {QT_TRANSLATE_NOOP("CKSCropWidget", "no ratio"), CKSCropLabel::RatioFree},
    {"9:16", CKSCropLabel::Ratio9x16},
    {"3:4", CKSCropLabel::Ratio3x4},
    {"1:1", CKSCropLabel::Ratio1x1},
    {"4:3", CKSCropLabel::Ratio4x3},
    {"16:9", CKSCropLabel::Ratio16x9},
};

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: white;");
    return label;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

void CKSCropWidget::buildForm()
{
    m_form = new Form;
    setMinimumWidth(960);
    resize(961, 681);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets whatever lies behind the window show at the corners that the frame's 6 px radius cuts
    // off.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle("Frame");

    auto* background = new QFrame(this);
    background->setObjectName("backGround");
    background->setGeometry(0, 0, 961, 681);
    background->setStyleSheet("QFrame#backGround{\nbackground: #1B1B1C;\nborder: 0px solid "
                              "#707070;\nborder-radius:6px;\n}");

    Form& f = *m_form;
    f.widget_title = new QWidget(background);
    f.widget_title->setObjectName("widget_title");
    f.widget_title->setGeometry(0, 5, 951, 31);
    auto* titleRow = new QHBoxLayout(f.widget_title);
    titleRow->addWidget(whiteLabel(tr("Crop"), f.widget_title));
    titleRow->addStretch();
    f.btn_cropClose = namedButton("btn_cropClose", QString(), f.widget_title);
    f.btn_cropClose->setFixedSize(23, 23);
    titleRow->addWidget(f.btn_cropClose);
    f.widget_title->installEventFilter(this);

    m_liveWindow = new CEkLiveWindowWidget(background);
    m_liveWindow->setObjectName("openGLWidget");
    // The rows below are placed by hand against this one: 40 + 495 = 535 is where the time bar
    // starts, and 535 + 44 = 579 is just above the bottom bar at 580.
    m_liveWindow->setGeometry(QRect(QPoint(35, 40), kPreviewSize));
    m_liveWindow->setFixedSize(kPreviewSize);
    m_canvas = new CKSCropLabel(m_liveWindow);
    m_canvas->setObjectName("label");
    m_canvas->setFixedSize(kPreviewSize);
    m_canvas->move(0, 0);

    auto* timeBar = new QWidget(background);
    timeBar->setObjectName("widget_sliderTime");
    timeBar->setGeometry(70, 535, 820, 44);
    auto* timeRow = new QHBoxLayout(timeBar);
    timeRow->setContentsMargins(5, 5, 5, 5);
    f.label_text_color = new QLabel("00:00:00", timeBar);
    f.label_text_color->setObjectName("label_text_color");
    auto* line = new QLabel(timeBar);
    line->setObjectName("label_line");
    line->setFixedSize(1, 18);
    f.label_duration = new QLabel("00:00:00", timeBar);
    f.label_duration->setObjectName("label_duration");
    f.slider_prograss = new CKSPrograssSlider(timeBar);
    f.slider_prograss->setStep(kSliderStep);
    // A braced list needs one element type, hence the casts; the order here is the order in the
    // row.
    for (QWidget* widget : {static_cast<QWidget*>(f.label_text_color),
                            static_cast<QWidget*>(line), static_cast<QWidget*>(f.label_duration),
                            static_cast<QWidget*>(f.slider_prograss)})
        timeRow->addWidget(widget);

    auto* bottomBar = new QWidget(background);
    bottomBar->setObjectName("widget_3");
    bottomBar->setGeometry(0, 580, 950, 54);
    auto* bottomRow = new QHBoxLayout(bottomBar);
    bottomRow->addWidget(whiteLabel(tr("Rotate angle"), bottomBar));
    f.slider_angle = new CKSDoubleSlider(bottomBar);
    f.slider_angle->setObjectName("slider_angle");
    f.slider_angle->setMinimumWidth(300);
    f.slider_angle->setRange(-180, 180);
    f.slider_angle->setValue(0);
    bottomRow->addWidget(f.slider_angle);
    bottomRow->addWidget(whiteLabel(tr("Crop ratio"), bottomBar));
    f.comboBox = new QComboBox(bottomBar);
    f.comboBox->setObjectName("comboBox");
    f.comboBox->setView(new QListView(f.comboBox));
    // The first item added moves the current index from -1 to 0, so the free ratio is selected
    // from the start.
    for (const auto& item : kRatioItems)
        f.comboBox->addItem(tr(item.text), item.mode);
    bottomRow->addWidget(f.comboBox);
    bottomRow->addStretch();
    f.btn_reset = namedButton("btn_reset", tr("Reset"), bottomBar);
    f.btn_cropOk = namedButton("btn_cropOk", tr("ok"), bottomBar);
    // Return (after typing an angle, say) takes the crop as ok does; without
    // a default the dialog would press its first button, the title bar's
    // close, and drop the edit.
    f.btn_cropOk->setDefault(true);
    bottomRow->addWidget(f.btn_reset);
    bottomRow->addWidget(f.btn_cropOk);
}

void CKSCropWidget::connectForm()
{
    Form& f = *m_form;
    connect(f.slider_prograss, &CKSPrograssSlider::sliderValueChanged, this,
            &CKSCropWidget::on_prograssValueChanged);
    connect(f.slider_angle, &CKSDoubleSlider::valueChanged, this,
            &CKSCropWidget::on_slideValudeChange);
    connect(f.comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CKSCropWidget::on_ratioBoxChange);
    // The names of these three button slots fit Qt's connect-by-name pattern; calling
    // connectSlotsByName on the dialog as well would run each slot twice per click.
    connect(f.btn_reset, &QPushButton::clicked, this, &CKSCropWidget::on_btn_reset_clicked);
    connect(f.btn_cropClose, &QPushButton::clicked, this, &CKSCropWidget::on_btn_cropClose_clicked);
    connect(f.btn_cropOk, &QPushButton::clicked, this, &CKSCropWidget::on_btn_cropOk_clicked);
}
