#pragma once

// The shell's tests run under the editor's own application object, made
// before the first test, so that its input routing is the one under test.
#include "app/shell/KSGlobalApp.h"

#include <QStringList>

// Debug-log lines captured while an object of this class lives.
class KSCapturedLog {
public:
    KSCapturedLog();
    ~KSCapturedLog();
    bool contains(const QString& text) const;
    QStringList lines;
};

CKSGlobalApp* KSShellApplication();
