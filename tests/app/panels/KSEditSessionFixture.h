#pragma once

// A real edit window (offscreen) and the vocabulary of the edits a user makes
// in it, each as the user makes it: the timeline toolbar and menus, mouse
// drags on the rows and handles, the browser's add, the edit panels'
// controls, the crop dialog and the player's ratio box. Each edit takes two
// numbers that choose its target and amount among what the timeline holds
// when it runs, so that a seed, or a short list of (edit, number, number),
// replays a session exactly.

#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/KSEditPanel.h"
#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidget.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/panels/KSEditPanelFixture.h"
#include "tests/app/support/KSCropDialogAnswer.h"
#include "tests/app/support/KSProjectDocumentCompare.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One edit of a session: its kind and the two numbers that choose its target
// and amount.
struct SKSSessionEdit {
    int kind = 0;
    uint32_t a = 0;
    uint32_t b = 0;
};

class KSEditSessionFixture : public KSEditPanelFixture {
protected:
    void SetUp() override
    {
        KSEditPanelFixture::SetUp();
        const std::string packages = folder + "/packages";
        still = QString::fromStdString(folder + "/still.png");
        ASSERT_TRUE(
            KSRunFfmpeg("-f lavfi -i testsrc2=s=160x90 -frames:v 1 '" + still.toStdString() + "'"));
        tone = QString::fromStdString(folder + "/tone.wav");
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=6 '" + tone.toStdString() + "'"));
        sticker = QString::fromStdString(
            EkMakeAnimatedStickerPackage(packages, "11111111-2222-3333-4444-555555555555"));
        transition = QString::fromStdString(
            EkMakeVideoTransitionPackage(packages, "33333333-2222-3333-4444-555555555555"));
        filter = QString::fromStdString(
            EkMakeVideoFxPackage(packages, "66666666-2222-3333-4444-555555555555"));
        animation = QString::fromStdString(
            EkMakeVideoFxPackage(packages, "77777777-2222-3333-4444-555555555555"));
        // Three clips of the 40 s source, as the browser adds them: the
        // effects the clip and adjust pages work on already there.
        CKSVideoTrack* main = mainTrackOf({40, 30, 50});
        for (unsigned i = 0; i < unsigned(main->clipCount()); ++i) {
            static_cast<CKSVideoClip*>(main->getClipByIndex(i))->setPositionerEnabled(true);
            CKSTimeLineWidget::applyDefaultClipEffects(main->getClipByIndex(i));
        }
        source = QString::fromStdString(folder + "/source.mp4");
        // The rows count from none, as after the window before this one
        // closed: earlier tests of the program delete theirs unclosed.
        CKSTrackWidget::s_videoTrackCount = 0;
        CKSTrackWidget::setCurClipWidget(nullptr);
        window->resize(1600, 900);
        window->show();
        showTimeline();
        panel()->initParams();
        panel()->onChangeTotalDuration(timeline->getDuration());
        manager->startHistoryAt("seed");
        // The user reads a refusal (a sixth video row, say) and clicks it
        // away.
        QObject::connect(&m_answerer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<CKSMsgDialog*>(QApplication::activeModalWidget()))
                box->reject();
        });
        m_answerer.start(20);
    }
    void TearDown() override
    {
        m_answerer.stop();
        QObject::disconnect(&m_answerer, nullptr, nullptr, nullptr);
        manager->stop(0);
        // The user closes the window, which lets go of the rows it counted.
        if (window)
            window->close();
        KSEditPanelFixture::TearDown();
    }

    CKSTimeLineWidget* panel() const { return window->timeLineWidget(); }
    CKSTrackListWidget* list() const { return panel()->trackListWidget(); }
    QByteArray projectXml() const
    {
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    }

    // The edit kinds, in the order of kinds(); each returns whether it found
    // something to do (an edit the editor refuses still counts as made).
    struct SKind {
        const char* name;
        std::function<bool(uint32_t, uint32_t)> run;
    };
    const std::vector<SKind>& kinds()
    {
        if (m_kinds.empty())
            m_kinds = makeKinds();
        return m_kinds;
    }
    // Runs the edit, then lets the event loop run as it does before the
    // user's next action: posted events, and the widgets let go later
    // deleted.
    bool run(const SKSSessionEdit& edit)
    {
        const bool made = kinds().at(size_t(edit.kind) % kinds().size()).run(edit.a, edit.b);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return made;
    }
    std::string describe(const SKSSessionEdit& edit)
    {
        return std::string(kinds().at(size_t(edit.kind) % kinds().size()).name) + "(" +
               std::to_string(edit.a) + ", " + std::to_string(edit.b) + ")";
    }

    // Saves the draft as the window does when it closes, closes the window,
    // opens the draft in a new one and gives the project file as the first
    // save wrote it.
    QByteArray saveCloseAndReopen()
    {
        // A preview still playing (of an animation just chosen) refuses the
        // save; the user stops it first, as closing the window does.
        if (!manager->canSaveDraft())
            manager->stop(0);
        window->autoSaveDraft();
        const QString id = manager->draftId;
        EXPECT_FALSE(id.isEmpty());
        window->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
        QFile project(KSDraftProjectPath(id));
        EXPECT_TRUE(project.open(QIODevice::ReadOnly));
        const QByteArray saved = project.readAll();
        manager = CKSEngineManager::getInstance();
        window = new CKSMainEditWindow;
        edit = window->editPanel();
        window->resize(1600, 900);
        window->show();
        window->resumeDraft("Session", id);
        timeline = manager->currentTimeline.data();
        historyStart = manager->undoHistory().size();
        draftId = id;
        return saved;
    }
    QByteArray savedAgain()
    {
        window->autoSaveDraft();
        QFile project(KSDraftProjectPath(draftId));
        return project.open(QIODevice::ReadOnly) ? project.readAll() : QByteArray();
    }

    QString source, still, tone, sticker, transition, filter, animation, draftId;

private:
    // Every clip widget of every row, top row first.
    QList<CKSClipWidget*> allClipWidgets() const
    {
        QList<CKSClipWidget*> all;
        for (int row = 0; row < list()->count(); ++row)
            if (CKSTrackWidget* each = list()->trackAt(row))
                all << each->clipWidgets();
        return all;
    }
    CKSClipWidget* pickClip(uint32_t a) const
    {
        const QList<CKSClipWidget*> all = allClipWidgets();
        return all.isEmpty() ? nullptr : all.at(int(a % uint32_t(all.size())));
    }
    CKSClipWidget* pickMainClip(uint32_t a) const
    {
        const QList<CKSClipWidget*> clips = mainRow()->clipWidgets();
        return clips.isEmpty() ? nullptr : clips.at(int(a % uint32_t(clips.size())));
    }
    // Selects the widget as a press on it does, the edit panel following.
    void select(CKSClipWidget* widget)
    {
        widget->setSelected(true);
        CKSTrackWidget::setCurClipWidget(widget);
        click(widget);
    }
    // Right-clicks the widget, the pointer on it, as the user opens its
    // menu, and gives the action of that name when the menu offers it. The
    // menu closes, as a click on the action closes it before it runs.
    QAction* offeredInClipMenu(CKSClipWidget* widget, const char* name)
    {
        CKSTrackWidget* row = widget->trackWidget();
        const QPoint at = widget->geometry().center();
        QCursor::setPos(row->mapToGlobal(at));
        KSSendMouse(row, QEvent::MouseButtonPress, at, Qt::RightButton);
        KSSendMouse(row, QEvent::MouseButtonRelease, at, Qt::RightButton);
        QMenu* menu = panel()->clipMenu();
        QAction* action = panel()->findMenuAction(name);
        const bool offered = menu->isVisible() && action->isEnabled();
        menu->hide();
        return offered ? action : nullptr;
    }
    // Cuts or copies a clip, a choosing which, and pastes it at a time, b
    // choosing where.
    bool takeAndPaste(void (CKSTimeLineWidget::*take)(), uint32_t a, uint32_t b)
    {
        CKSClipWidget* widget = pickClip(a);
        if (!widget)
            return false;
        select(widget);
        (panel()->*take)();
        panel()->setNeedleTime(timeOnTimeline(b));
        panel()->setPastePositionFromNeedle();
        panel()->pasteClips(false);
        return true;
    }
    // A time inside the widget (ms), b choosing where.
    static int64_t timeInside(const CKSClipWidget* widget, uint32_t b)
    {
        const int64_t length = widget->getOutPoint() - widget->getInPoint();
        return widget->getInPoint() + length / 10 + int64_t(b % 80) * length / 100;
    }
    // A time on the timeline (ms), b choosing where.
    int64_t timeOnTimeline(uint32_t b) const
    {
        const int64_t end = std::max<int64_t>(timeline->getDuration() / 1000, 1);
        return int64_t(b % 1000) * end / 1000;
    }
    SKSAssetItemInfo item(KSItemType type, const QString& path, int64_t duration)
    {
        SKSAssetItemInfo info;
        info.itemType = type;
        info.filePath = path;
        info.name = "item";
        info.duration = duration;
        return info;
    }
    bool addAt(const SKSAssetItemInfo& info, uint32_t b)
    {
        panel()->setNeedleTime(timeOnTimeline(b));
        panel()->addItem(&info);
        return true;
    }
    // A selected video clip with the clip panel on the tab of that title.
    CKSClipEditPanel* clipPanelOn(uint32_t a, const char* tab)
    {
        CKSClipWidget* widget = pickMainClip(a);
        if (!widget || !dynamic_cast<CKSVideoClip*>(widget->getModelClip()))
            return nullptr;
        select(widget);
        if (edit->currentPanel() != edit->clipPanel())
            return nullptr;
        for (auto* button : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
            if (button->text() == tab)
                button->click();
        return edit->clipPanel();
    }
    // Lets go of a control as the mouse does after a change.
    static void release(QWidget* control)
    {
        QMouseEvent up(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(control, &up);
    }
    // Accepts the crop dialog with a crop of the left part of the picture.
    bool cropClip(uint32_t a, uint32_t b)
    {
        CKSClipWidget* widget = pickMainClip(a);
        if (!widget)
            return false;
        select(widget);
        const KSCropDialogAnswer answer([b](CKSCropWidget* shown) {
            const QRectF v = shown->canvas()->videoRect();
            const double part = 0.3 + 0.1 * (b % 6);
            shown->canvas()->setCropRect(QRectF(v.left(), v.top(), v.width() * part, v.height()));
            shown->findChild<QPushButton*>("btn_cropOk")->click();
        });
        panel()->on_btn_trim_clicked();
        return true;
    }
    CKSTrackWidget* rowOf(uint32_t a) const
    {
        QList<CKSTrackWidget*> rows;
        for (int row = 0; row < list()->count(); ++row)
            if (CKSTrackWidget* each = list()->trackAt(row); each && !each->isNullRow())
                rows << each;
        return rows.isEmpty() ? nullptr : rows.at(int(a % uint32_t(rows.size())));
    }

    // The clip widget, of those the predicate takes, that a chooses.
    template <typename Takes>
    CKSClipWidget* pickWhere(uint32_t a, Takes takes) const
    {
        QList<CKSClipWidget*> taken;
        for (CKSClipWidget* each : allClipWidgets())
            if (takes(each))
                taken << each;
        return taken.isEmpty() ? nullptr : taken.at(int(a % uint32_t(taken.size())));
    }
    // Selects the widget, of those the predicate takes, that a chooses; null
    // when the edit panel does not then show the panel.
    template <typename Takes>
    CKSClipWidget* selectWhere(uint32_t a, Takes takes, QWidget* shown)
    {
        CKSClipWidget* widget = pickWhere(a, takes);
        if (!widget)
            return nullptr;
        select(widget);
        return edit->currentPanel() == shown ? widget : nullptr;
    }
    static bool isVideo(const CKSClipWidget* widget)
    {
        return widget->getClipWidgetType() == CKSClipWidget::VideoKind &&
               dynamic_cast<CKSVideoClip*>(widget->getModelClip());
    }
    static bool isMusic(const CKSClipWidget* widget)
    {
        return widget->getClipWidgetType() == CKSClipWidget::AudioKind &&
               dynamic_cast<CKSAudioClip*>(widget->getModelClip());
    }
    static bool isVideoOrMusic(const CKSClipWidget* widget)
    {
        return isVideo(widget) || isMusic(widget);
    }
    static bool isEffectOf(const CKSClipWidget* widget, int type)
    {
        return widget->getClipWidgetType() == CKSClipWidget::EffectKind &&
               widget->getEffectType() == type;
    }
    static bool isCaption(const CKSClipWidget* widget)
    {
        return isEffectOf(widget, EffectCaption) || isEffectOf(widget, EffectRendererCaption);
    }
    static bool isSticker(const CKSClipWidget* widget) { return isEffectOf(widget, EffectSticker); }
    static bool isAdjustment(const CKSClipWidget* widget)
    {
        return isEffectOf(widget, EffectAdjust);
    }
    // Opens the tab of that title on the clip panel.
    void openClipTab(const char* tab)
    {
        for (auto* button : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
            if (button->text() == tab && button->isVisible())
                button->click();
    }
    // Moves the int slider to the value and lets go of it.
    static void slide(CKSIntSlider* slider, int value)
    {
        slider->setValue(value);
        emit slider->sliderMouseRelease();
    }
    // Chooses, on the clip's Animation tab, an in-, out- or loop animation
    // (b choosing which page): "none", the package, or a new duration for
    // the animation shown (the package when none is).
    bool animateClip(uint32_t a, uint32_t b)
    {
        CKSClipEditPanel* clip = clipPanelOn(a, "Animation");
        if (!clip)
            return false;
        const char* pages[] = {"In", "Out", "Compound"};
        const QString page = QString("Animation_") + pages[b % 3];
        clip->findChild<QPushButton*>("btn" + page)->click();
        auto* duration = clip->findChild<CKSDoubleSlider*>("slider_animationTime");
        if ((b / 3) % 3 == 2 && duration->isVisibleTo(clip)) {
            duration->setValue(0.1 + 0.3 * (b / 9 % 10));
            emit duration->sliderMouseReleaseValueChange(duration->value());
            return true;
        }
        SKSAssetItemInfo choice = item(KSItemEffect, animation, 0);
        if ((b / 3) % 3 == 0) {
            choice.itemType = KSItemNone;
            choice.filePath.clear();
        }
        auto* list = clip->findChild<QWidget*>("page" + page)->findChild<CKSEffectListWidget*>();
        emit list->signalAddCancelEffect(choice);
        return true;
    }
    // Chooses a background type on the clip's Frame tab, then a swatch, a
    // blur or a picture of it (b choosing), or applies it to every clip.
    bool backgroundClip(uint32_t a, uint32_t b)
    {
        CKSClipEditPanel* clip = clipPanelOn(a, "Frame");
        if (!clip)
            return false;
        clip->findChild<QPushButton*>("btn_FrameBackgound")->click();
        if (b % 5 == 4) {
            clip->findChild<QPushButton*>("btn_applyall_bk")->click();
            return true;
        }
        const int type = int(b % 5);
        clip->findChild<QComboBox*>("comboBox_backgroundType")->setCurrentIndex(type);
        const char* lists[] = {nullptr, "listWidget_bkColor", "listWidget_bkBlur",
                               "listWidget_bkStyle"};
        if (!lists[type])
            return true;
        auto* list = clip->findChild<QListWidget*>(lists[type]);
        if (list->count() == 0)
            return true;
        const int row = int(b / 5 % uint32_t(list->count()));
        list->setCurrentRow(row);
        emit list->itemPressed(list->item(row));
        return true;
    }
    // Sets a fade of a video or music clip on the Audio tab.
    bool fadeClip(uint32_t a, uint32_t b)
    {
        if (!selectWhere(a, isVideoOrMusic, edit->clipPanel()))
            return false;
        openClipTab("Audio");
        CKSAudioEditPanel* audio = edit->clipPanel()->audioPanel();
        auto* fade = audio->findChild<CKSDoubleSlider*>(b % 2 ? "slider_fadeOut" : "slider_fadeIn");
        if (!fade || !fade->isVisibleTo(audio))
            return false;
        fade->setValue(0.5 * double(b / 2 % 9));
        emit fade->sliderMouseRelease();
        return true;
    }
    // Gives a music clip a voice (b choosing its tile) or, on the Speed
    // page, a speed typed in the box.
    bool voiceOrSpeedOfMusic(uint32_t a, uint32_t b)
    {
        if (!selectWhere(a, isMusic, edit->clipPanel()))
            return false;
        CKSAudioEditPanel* audio = edit->clipPanel()->audioPanel();
        if (b % 2) {
            audio->findChild<QAbstractButton*>("btn_audioBase")->click();
            CKSListWidget* voices = audio->findChild<CKSListWidget*>("listWidget_Voice");
            auto* tile = qobject_cast<CKSIconItem*>(
                voices->itemWidget(voices->item(int(b / 2 % uint32_t(voices->count())))));
            if (!tile)
                return false;
            emit tile->itemClicked();
            return true;
        }
        audio->findChild<QAbstractButton*>("btn_audioSpeed")->click();
        auto* multiple = audio->findChild<QDoubleSpinBox*>("spinBox_multiple");
        const double speeds[] = {0.5, 2.0, 1.5, 1.0, 3.0};
        multiple->setValue(speeds[b / 2 % 5]);
        emit multiple->editingFinished();
        return true;
    }
    // Styles a caption: bold, italic or underline, a text colour, or its
    // opacity, rotation or zoom slider let go.
    bool styleCaption(uint32_t a, uint32_t b)
    {
        QWidget* page = edit->captionPanel();
        if (!selectWhere(a, isCaption, page))
            return false;
        const uint32_t value = b / 7;
        switch (b % 7) {
        case 0:
            page->findChild<QPushButton*>("btnBold")->click();
            break;
        case 1:
            page->findChild<QPushButton*>("btnItalic")->click();
            break;
        case 2:
            page->findChild<QPushButton*>("btnUnderline")->click();
            break;
        case 3:
            emit page->findChild<CKSColorToolButton*>("btn_TextColor")
                ->signalColorChange(QColor::fromHsv(int(value % 360), 200, 200));
            break;
        case 4:
            slide(page->findChild<CKSIntSlider*>("slider_opacity"), int(value % 101));
            break;
        case 5:
            slide(page->findChild<CKSIntSlider*>("slider_rotate"), int(value % 360));
            break;
        default:
            slide(page->findChild<CKSIntSlider*>("slider_zoom"), 10 + int(value % 300));
            break;
        }
        return true;
    }
    // Flips a sticker, or lets go of its rotation or zoom slider.
    bool editSticker(uint32_t a, uint32_t b)
    {
        QWidget* page = edit->stickerPanel();
        if (!selectWhere(a, isSticker, page))
            return false;
        switch (b % 3) {
        case 0:
            page->findChild<QPushButton*>("btn_stickerreverse")->click();
            break;
        case 1:
            slide(page->findChild<CKSIntSlider*>("slider_StickerRotate"), int(b / 3 % 360));
            break;
        default:
            slide(page->findChild<CKSIntSlider*>("slider_StickerZoom"), 1 + int(b / 3 % 300));
            break;
        }
        return true;
    }
    // Moves a slider of an adjustment item's panel and lets go of it, or
    // resets the panel.
    bool adjustLayer(uint32_t a, uint32_t b)
    {
        if (!selectWhere(a, isAdjustment, edit->clipPanel()))
            return false;
        CKSAdjustEditPanel* adjust = edit->clipPanel()->adjustPanel();
        const char* sliders[] = {"slider_Contrast", "slider_Saturation", "slider_Temperature",
                                 "slider_Fade", nullptr};
        if (!sliders[b % 5]) {
            adjust->findChild<QPushButton*>("btn_reset")->click();
            return true;
        }
        auto* slider = adjust->findChild<CKSDoubleSlider*>(sliders[b % 5]);
        slider->setValue(double(int(b / 5 % 200) - 100) / 100.0);
        emit slider->sliderMouseRelease();
        return true;
    }

    std::vector<SKind> makeKinds()
    {
        return {
            {"add video",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemVideo, source, 40 * kSecond), b);
             }},
            {"add image",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemImage, still, 3 * kSecond), b);
             }},
            {"add music",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemAudio, tone, 6 * kSecond), b);
             }},
            {"add caption",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemDefaultCaption, "default-caption", 2 * kSecond), b);
             }},
            {"add sticker",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemSticker, sticker, 2 * kSecond), b);
             }},
            {"add filter",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemFilter, filter, 3 * kSecond), b);
             }},
            {"add adjustment",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemAdjust, "adjust", 3 * kSecond), b);
             }},
            {"add transition",
             [this](uint32_t, uint32_t b) {
                 return addAt(item(KSItemTransition, transition, kSecond), b);
             }},
            {"split",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 panel()->setNeedleTime(timeInside(widget, b));
                 panel()->on_btn_splite_clicked();
                 return true;
             }},
            {"trim to needle",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 panel()->setNeedleTime(timeInside(widget, b));
                 panel()->trimCurrentClipToNeedle(b % 2 == 0);
                 return true;
             }},
            {"trim by handle",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget || widget->width() < 30)
                     return false;
                 select(widget);
                 const bool right = b % 2 == 0;
                 const QPoint at(right ? widget->width() - 5 : 5, widget->height() / 2);
                 const int dx = int(b % 61) - 30;
                 KSDrag(widget, at, at + QPoint(dx, 0), 1);
                 return true;
             }},
            {"move along its row",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 CKSTrackWidget* row = widget ? widget->trackWidget() : nullptr;
                 if (!row)
                     return false;
                 select(widget);
                 const QPoint from = widget->geometry().center();
                 KSDrag(row, from, from + QPoint(int(b % 401) - 200, 0));
                 return true;
             }},
            {"move to another row",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 CKSTrackWidget* row = widget ? widget->trackWidget() : nullptr;
                 CKSTrackWidget* target = rowOf(b);
                 if (!row || !target || target == row)
                     return false;
                 select(widget);
                 const QPoint from = widget->geometry().center();
                 const QPoint to = row->mapFromGlobal(target->mapToGlobal(
                     QPoint(from.x() + int(b % 201) - 100, target->height() / 2)));
                 KSDrag(row, from, to);
                 return true;
             }},
            {"delete",
             [this](uint32_t a, uint32_t) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 panel()->on_btn_del_clicked();
                 return true;
             }},
            {"cut and paste",
             [this](uint32_t a, uint32_t b) {
                 return takeAndPaste(&CKSTimeLineWidget::cutClip, a, b);
             }},
            {"copy and paste",
             [this](uint32_t a, uint32_t b) {
                 return takeAndPaste(&CKSTimeLineWidget::copyClip, a, b);
             }},
            {"freeze",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickMainClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 panel()->setNeedleTime(timeInside(widget, b));
                 panel()->on_btn_freeze_clicked();
                 return true;
             }},
            {"mirror or rotate",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 if (b % 2)
                     panel()->on_btn_mirror_clicked();
                 else
                     panel()->on_btn_rotate_clicked();
                 return true;
             }},
            {"detach audio",
             [this](uint32_t a, uint32_t) {
                 CKSClipWidget* widget = pickMainClip(a);
                 QAction* detach = widget ? offeredInClipMenu(widget, "AVSplite") : nullptr;
                 if (!detach)
                     return false;
                 detach->trigger();
                 return true;
             }},
            {"speed",
             [this](uint32_t a, uint32_t b) {
                 CKSClipEditPanel* clip = clipPanelOn(a, "Speed");
                 if (!clip)
                     return false;
                 auto* multiple = clip->speedPanel()->basePage()->findChild<CKSDoubleSpinBox*>(
                     "spinBox_multiple");
                 const double speeds[] = {0.5, 2.0, 3.0, 0.25, 1.5, 1.0};
                 multiple->setValue(speeds[b % 6]);
                 release(multiple);
                 return true;
             }},
            {"speed curve",
             [this](uint32_t a, uint32_t b) {
                 CKSClipEditPanel* clip = clipPanelOn(a, "Speed");
                 if (!clip)
                     return false;
                 clip->speedPanel()->findChild<QPushButton*>("btn_CurveSpeed")->click();
                 CKSListWidget* presets = clip->speedPanel()->presetList();
                 const int row = 2 + int(b % uint32_t(presets->count() - 2));
                 auto* tile = qobject_cast<CKSIconItem*>(presets->itemWidget(presets->item(row)));
                 if (!tile)
                     return false;
                 emit tile->itemClicked();
                 return true;
             }},
            {"volume",
             [this](uint32_t a, uint32_t b) {
                 CKSClipEditPanel* clip = clipPanelOn(a, "Audio");
                 if (!clip)
                     return false;
                 auto* volume = clip->findChild<QSpinBox*>("spinBox_volum");
                 volume->setValue(int(b % 200));
                 emit volume->editingFinished();
                 return true;
             }},
            {"rotation",
             [this](uint32_t a, uint32_t b) {
                 CKSClipEditPanel* clip = clipPanelOn(a, "Frame");
                 if (!clip)
                     return false;
                 auto* rotation = clip->findChild<CKSDoubleSlider*>("slider_rotation");
                 const double angle = double(int(b % 360) - 180);
                 rotation->setValue(angle);
                 emit rotation->sliderMouseReleaseValueChange(angle);
                 return true;
             }},
            {"brightness",
             [this](uint32_t a, uint32_t b) {
                 CKSClipEditPanel* clip = clipPanelOn(a, "Adjust");
                 if (!clip)
                     return false;
                 auto* brightness =
                     clip->adjustPanel()->findChild<CKSDoubleSlider*>("slider_Brightness");
                 brightness->setValue(double(int(b % 200) - 100) / 100.0);
                 emit brightness->sliderMouseRelease();
                 return true;
             }},
            {"crop", [this](uint32_t a, uint32_t b) { return cropClip(a, b); }},
            {"canvas ratio",
             [this](uint32_t, uint32_t b) {
                 auto* ratio = window->playerPanel()->findChild<QComboBox*>("comboBoxRatio");
                 ratio->setCurrentIndex(int(b % uint32_t(ratio->count())));
                 return true;
             }},
            {"caption text",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 if (edit->currentPanel() != edit->captionPanel())
                     return false;
                 auto* text = edit->captionPanel()->findChild<QTextEdit*>("textEdit");
                 text->selectAll();
                 QTest::keyClicks(text, QString("t%1").arg(b % 100));
                 return true;
             }},
            {"filter strength",
             [this](uint32_t a, uint32_t b) {
                 CKSClipWidget* widget = pickClip(a);
                 if (!widget)
                     return false;
                 select(widget);
                 if (edit->currentPanel() != edit->filterPanel())
                     return false;
                 CKSDoubleSlider* strength = edit->filterPanel()->strengthControl();
                 strength->setValue(double(b % 101));
                 emit strength->sliderMouseRelease();
                 return true;
             }},
            {"transition duration",
             [this](uint32_t a, uint32_t b) {
                 const QList<CKSClipWidget*> markers = mainRow()->transitionWidgets();
                 if (markers.isEmpty())
                     return false;
                 select(markers.at(int(a % uint32_t(markers.size()))));
                 if (edit->currentPanel() != edit->transitionPanel())
                     return false;
                 CKSDoubleSlider* duration = edit->transitionPanel()->durationControl();
                 duration->setValue(0.25 + 0.25 * (b % 8));
                 emit duration->sliderMouseRelease();
                 return true;
             }},
            {"mute main",
             [this](uint32_t, uint32_t b) {
                 list()->onMuteClicked(b % 2 == 0);
                 return true;
             }},
            {"reverse",
             [this](uint32_t a, uint32_t) {
                 CKSClipWidget* widget = pickWhere(a, isVideo);
                 if (!widget)
                     return false;
                 select(widget);
                 panel()->on_btn_upend_clicked();
                 return true;
             }},
            {"clip animation", [this](uint32_t a, uint32_t b) { return animateClip(a, b); }},
            {"clip background", [this](uint32_t a, uint32_t b) { return backgroundClip(a, b); }},
            {"audio fade", [this](uint32_t a, uint32_t b) { return fadeClip(a, b); }},
            {"music voice or speed",
             [this](uint32_t a, uint32_t b) { return voiceOrSpeedOfMusic(a, b); }},
            {"caption style", [this](uint32_t a, uint32_t b) { return styleCaption(a, b); }},
            {"sticker edit", [this](uint32_t a, uint32_t b) { return editSticker(a, b); }},
            {"adjustment item", [this](uint32_t a, uint32_t b) { return adjustLayer(a, b); }},
        };
    }

    std::vector<SKind> m_kinds;
    QTimer m_answerer;
};
