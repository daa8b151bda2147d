#pragma once

// What the audio panel's cases share: a timeline with a 12.4 s stereo audio
// clip and a 2 s video clip, the panel ready for its first binding, and every
// undo step it asks for, in order, with the container's "speed change" for
// each speed it writes.
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

class KSAudioPanelFixture : public KSEngineManagerFixture {
protected:
    static constexpr int64_t kSecond = 1000000;

    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        panel = std::make_unique<CKSAudioEditPanel>();
        panel->initPanel();
        audioChanges =
            std::make_unique<QSignalSpy>(panel.get(), &CKSAudioEditPanel::signalAudioChange);
        QObject::connect(panel.get(), &CKSAudioEditPanel::signalSaveCurrentOperator,
                         [this](const QString& name) { steps << name; });
        QObject::connect(panel.get(), &CKSAudioEditPanel::signalSpeedChange,
                         [this] { steps << "speed change"; });
    }
    void TearDown() override
    {
        audioChanges.reset();
        panel.reset();
        KSEngineManagerFixture::TearDown();
    }

    // A stereo WAV of 440 Hz left and 880 Hz right.
    QString makeTone(const std::string& name, double seconds)
    {
        const std::string path = folder + "/" + name;
        const std::string d = std::to_string(seconds);
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i sine=f=440:d=" + d + " -f lavfi -i sine=f=880:d=" + d +
                                " -filter_complex amerge=inputs=2 -c:a pcm_s16le '" + path + "'"));
        return QString::fromStdString(path);
    }
    CKSAudioClip* addAudioClip(double seconds = 12.4)
    {
        auto* clip = dynamic_cast<CKSAudioClip*>(
            timeline->appendAudioTrack()->appendClip(makeTone("tone.wav", seconds)));
        EXPECT_NE(clip, nullptr);
        return clip;
    }
    CKSClip* addVideoClip()
    {
        CKSClip* clip = timeline->appendVideoTrack()->appendClip(makeClip("clip.mp4", 2, "320x240"));
        EXPECT_NE(clip, nullptr);
        return clip;
    }

    template <typename Widget>
    Widget* child(const char* name) const
    {
        Widget* widget = panel->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The voice tile whose record carries that name, or null.
    CKSIconItem* tile(const QString& name) const
    {
        auto* list = child<CKSListWidget>("listWidget_Voice");
        for (int row = 0; row < list->count(); ++row) {
            auto* item = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(row)));
            if (item && item->assetInfo().name == name)
                return item;
        }
        return nullptr;
    }
    CKSBaseItem* selectedTile() const { return child<CKSListWidget>("listWidget_Voice")->selectedTile(); }
    // A release of the left mouse button on the widget, as the user lets go.
    static void release(QWidget* widget)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Replaces the field's text and presses Return, as the user types a value.
    static void type(QAbstractSpinBox* field, const QString& text)
    {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static void clickTile(CKSIconItem* item) { QMetaObject::invokeMethod(item, "itemClicked"); }
    static QStringList voicesOf(CKSAudioClip* clip)
    {
        QStringList names;
        for (int index = 0; index < clip->fxCount(); ++index)
            names << clip->getFxByIndex(index)->name().toQString();
        return names;
    }

    CKSTimeline* timeline = nullptr;
    std::unique_ptr<CKSAudioEditPanel> panel;
    std::unique_ptr<QSignalSpy> audioChanges;
    QStringList steps;
};
