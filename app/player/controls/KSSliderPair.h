#pragma once

#include <QFrame>
#include <QMap>

class CKSSlider;

// What the real and integer slider-with-field controls share: the slider
// beside its number field, both watched by the frame, and the string tags
// that the panels attach (the undo step's name under "operator").
class CKSSliderPair : public QFrame {
    Q_OBJECT
public:
    explicit CKSSliderPair(QWidget* parent = nullptr);

    // Stores `value` under `key`, replacing what was there.
    void setTag(const QString& key, const QString& value);
    // The value under `key`, or an empty string.
    QString tag(const QString& key) const;

protected:
    // Lays out a horizontal slider that takes the spare width and the field.
    void arrange(CKSSlider* slider, QWidget* spinBox);

private:
    QMap<QString, QString> tags;
};
