/*
 * Builds a checkable button centred by four expanding spacers and keeps its icon and tooltip in
 * step with the sound state. A click reaches the slot after Qt has toggled the button, so the slot
 * reads the new state and emits its inverse as the mute flag.
 */
#include "app/timeline/KSMainTrackAudioSwitch.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

CKSMainTrackAudioSwitch::CKSMainTrackAudioSwitch(QWidget* parent) : QWidget(parent)
{
    setObjectName("CKSMainTrackAudioSwitch");
    setWindowTitle("Form");
    resize(141, 118);
    auto* layout = new QGridLayout(this);
    layout->setObjectName("gridLayout");
    m_button = new QPushButton(this);
    m_button->setObjectName("audioSwitch");
    m_button->setMinimumSize(30, 30);
    m_button->setMaximumSize(30, 30);
    m_button->setStyleSheet(QString());
    m_button->setText(QString());
    m_button->setCheckable(true);
    m_button->setChecked(true);
    layout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    layout->addItem(new QSpacerItem(25, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    layout->addWidget(m_button, 1, 1);
    layout->addItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    layout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    showState(true);
    // Matches the child named audioSwitch to on_audioSwitch_clicked, so the two names must change
    // together.
    QMetaObject::connectSlotsByName(this);
}

void CKSMainTrackAudioSwitch::showState(bool soundOn)
{
    m_button->setIcon(QIcon(soundOn ? ":/res/images/timeline/btn_unmute.png"
                                    : ":/res/images/timeline/btn_mute.png"));
    // The icon shows the present state, the tooltip what a click would do.
    m_button->setToolTip(soundOn ? tr("mute") : tr("unmute"));
}

void CKSMainTrackAudioSwitch::setSoundOn(bool soundOn)
{
    // setChecked does not emit clicked, so audioMute stays silent here.
    m_button->setChecked(soundOn);
    showState(soundOn);
}

void CKSMainTrackAudioSwitch::on_audioSwitch_clicked()
{
    const bool soundOn = m_button->isChecked();
    showState(soundOn);
    emit audioMute(!soundOn);
}

#include "moc_KSMainTrackAudioSwitch.cpp"
