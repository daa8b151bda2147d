#pragma once

// Answering the clip crop dialog from a test, as a user would once it shows.
#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidget.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// While it lives, hands the crop dialog to `user` once the dialog shows its
// crop; `user` sets the crop and presses a button.
class KSCropDialogAnswer {
public:
    explicit KSCropDialogAnswer(std::function<void(CKSCropWidget*)> user)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, user] {
            auto* shown = qobject_cast<CKSCropWidget*>(QApplication::activeModalWidget());
            if (shown && !shown->canvas()->getCropRect().isEmpty()) {
                m_poll.stop();
                user(shown);
            }
        });
        m_poll.start(20);
    }
    KSCropDialogAnswer(const KSCropDialogAnswer&) = delete;
    KSCropDialogAnswer& operator=(const KSCropDialogAnswer&) = delete;

private:
    QTimer m_poll;
};
