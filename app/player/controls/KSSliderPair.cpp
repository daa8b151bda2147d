/*
 * Holds a slider and a number field side by side in one frame, with a string map for tags.
 */
#include "app/player/controls/KSSliderPair.h"

#include "app/player/controls/KSSlider.h"

#include <QHBoxLayout>

CKSSliderPair::CKSSliderPair(QWidget* parent) : QFrame(parent) {}

void CKSSliderPair::setTag(const QString& key, const QString& value)
{
    tags.insert(key, value);
}

QString CKSSliderPair::tag(const QString& key) const
{
    return tags.value(key);
}

// Call it once per frame, because a widget takes a single layout. The event filters send both
// children's events to this object's eventFilter(), where a subclass can handle them.
void CKSSliderPair::arrange(CKSSlider* slider, QWidget* spinBox)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setSizePolicy(QSizePolicy::Expanding, slider->sizePolicy().verticalPolicy());
    slider->installEventFilter(this);
    spinBox->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider);
    layout->addWidget(spinBox);
}

#include "moc_KSSliderPair.cpp"
