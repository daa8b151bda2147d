#pragma once

#include <QWidget>

class QPushButton;

// The sound switch in the main row's header: checked means sound on.
class CKSMainTrackAudioSwitch : public QWidget {
    Q_OBJECT
public:
    explicit CKSMainTrackAudioSwitch(QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    // Shows the main track's state, as read from the timeline; reports
    // nothing.
    void setSoundOn(bool soundOn);

signals:
    void audioMute(bool mute);

public slots:
    void on_audioSwitch_clicked();

private:
    void showState(bool soundOn);

    QPushButton* m_button = nullptr;
};
