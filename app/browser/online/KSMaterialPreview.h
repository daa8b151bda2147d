#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <cstdint>

class CKSTimeline;
class QWidget;

// A few seconds of an online material played on the current timeline at
// the playhead: the temporary objects are put in place by `setUp`, and
// `start` puts the timeline into preview mode and plays the range. Leaving
// preview mode (or the next preview) takes the objects away again.
class CKSMaterialPreview {
public:
    // Adds the record's preview objects to the current timeline. False, with
    // the timeline as it was apart from the previous preview's objects, when
    // there is no timeline, the package is refused or a transition does not
    // fit; a toast on toastParent says why where the user can act.
    bool setUp(const SKSAssetItemInfo& record, QWidget* toastParent);
    // Preview mode on, the preview end stored, [start, end) playing.
    void start();

    CKSTimeline* timeline() const { return m_timeline; }
    int64_t startTime() const { return m_start; }
    int64_t endTime() const { return m_end; }

private:
    bool setUpTransition(const SKSAssetItemInfo& record, QWidget* toastParent);
    bool setUpOnPreviewTrack(const SKSAssetItemInfo& record, QWidget* toastParent);

    CKSTimeline* m_timeline = nullptr;
    int64_t m_start = 0;
    int64_t m_end = 0;
};

// Shows a short notice over the widget's window.
void KSShowToast(const QString& text, QWidget* parent);
