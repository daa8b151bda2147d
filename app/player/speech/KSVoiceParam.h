#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class CKSClip;

// One clip of the main track as captions from speech see it: its file, its
// constant speed and where it sits (microseconds).
class CKSVoiceParam : public QObject {
    Q_OBJECT
public:
    explicit CKSVoiceParam(QObject* parent = nullptr);

    // A null clip leaves the values as they are.
    void readClip(const CKSClip* clip);

    QString path;
    double speed = 1.0;
    int64_t inPoint = 0;
    int64_t trimIn = 0;
    int64_t trimOut = 0;
};
