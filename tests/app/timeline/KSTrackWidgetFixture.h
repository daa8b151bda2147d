#pragma once

// What the clip widget and track row tests share: rows in a list over the
// engine manager's current timeline, the class-wide scale set as the track
// list will set it, synthetic mouse events and the recorded undo steps.

#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <memory>
#include <utility>

constexpr int64_t kMsec = 1000;

// The timeline lengths of the track's clips in milliseconds.
inline QList<int64_t> KSModelLengths(const CKSTrack* track)
{
    QList<int64_t> lengths;
    for (unsigned i = 0; i < track->clipCount(); ++i) {
        const CKSClip* clip = track->getClipByIndex(i);
        lengths << (clip->getOutPoint() - clip->getInPoint()) / kMsec;
    }
    return lengths;
}

// Every kind of carrier clip, each showing what it carries as its block.
inline constexpr int32_t kKSCarrierKinds[] = {
    CKSVideoClip::CarriesCaption,       CKSVideoClip::CarriesRendererCaption,
    CKSVideoClip::CarriesSpeechCaption, CKSVideoClip::CarriesCompoundCaption,
    CKSVideoClip::CarriesSticker,
};

// Where what a carrier's block shows (a caption, a compound caption or a
// sticker) begins and ends, in milliseconds; -1 for anything else.
inline std::pair<int64_t, int64_t> KSCarriedSpan(const QObject* carried)
{
    const auto span = [](const auto* object) {
        return std::make_pair(object->getInPoint() / kMsec,
                              (object->getInPoint() + object->getDuration()) / kMsec);
    };
    if (const auto* caption = dynamic_cast<const CKSTrackCaption*>(carried))
        return span(caption);
    if (const auto* compound = dynamic_cast<const CKSTrackCompoundCaption*>(carried))
        return span(compound);
    if (const auto* sticker = dynamic_cast<const CKSTrackSticker*>(carried))
        return span(sticker);
    return {-1, -1};
}

// Scale and scroll of every row and clip widget: ticks of 80 px every
// `frames` frames of 1/30 s.
inline void KSSetTimelineScale(int frames, int scroll = 0)
{
    const double pixPerMsec = 80.0 / (frames * 1000.0 / 30.0);
    CKSTrackWidget::setTickSpacingPx(80);
    CKSTrackWidget::setTickFrames(frames);
    CKSTrackWidget::setPixPerMsec(pixPerMsec);
    CKSTrackWidget::setScrollValue(scroll);
    CKSTrackWidget::setTimeZeroX(140 - scroll);
    CKSClipWidget::setTickSpacingPx(80);
    CKSClipWidget::setTickFrames(frames);
    CKSClipWidget::setScrollOffset(scroll);
    CKSClipWidget::setPixelsPerMsec(pixPerMsec);
}

// The widget's own painting over transparency, without its window background.
inline QImage KSPaintedImage(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline void KSSendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
                        Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(button)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at `from`, moves in steps to `to` and releases there, all in the
// widget's coordinates.
inline void KSDrag(QWidget* widget, QPoint from, QPoint to, int steps = 4)
{
    KSSendMouse(widget, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= steps; ++i)
        KSSendMouse(widget, QEvent::MouseMove, from + (to - from) * i / steps);
    KSSendMouse(widget, QEvent::MouseButtonRelease, to);
}

// The widget tests share their program with the model tests, whose fixture
// would make a plain GUI application: the widgets' application comes first.
// The package a sticker or a compound caption carrier shows, installed in
// the test's folder; empty for the other kinds.
inline QString KSInstallCarrierPackage(CKSEngineManager* manager, const std::string& folder,
                                       int32_t kind)
{
    if (kind == CKSVideoClip::CarriesSticker)
        return manager->installAssetPackage(QString::fromStdString(EkMakeAnimatedStickerPackage(
                                                folder, "5eed0302-1234-4abc-8def-000000000302")),
                                            3);
    if (kind == CKSVideoClip::CarriesCompoundCaption)
        return manager->installAssetPackage(QString::fromStdString(EkMakeCompoundCaptionPackage(
                                                folder, "5eed0702-1234-4abc-8def-000000000702")),
                                            7);
    return {};
}

// A transparent carrier clip of the kind over `length` µs from `at` on the
// track, with what it carries: a sticker or a compound caption of the
// package, or a caption of the text.
inline bool KSAddCarrier(CKSVideoTrack* track, int32_t kind, int64_t at, int64_t length,
                         const QString& packageId, const QString& text)
{
    auto* carrier =
        static_cast<CKSVideoClip*>(track->addClip(":/default_transparent.png", at, 0, length));
    if (!carrier)
        return false;
    carrier->carrierType = kind;
    if (kind == CKSVideoClip::CarriesSticker)
        return track->addAnimatedSticker(at, length, packageId, false, QString(), false);
    if (kind == CKSVideoClip::CarriesCompoundCaption)
        return track->addCompoundCaption(at, length, packageId);
    return track->addCaption(text, at, length);
}

class KSWidgetApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { KSTestApplication(); }
};
inline testing::Environment* const kKSWidgetApplication =
    testing::AddGlobalTestEnvironment(new KSWidgetApplicationEnvironment);

class KSTrackWidgetFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        qRegisterMetaType<CKSClipWidget*>("CKSClipWidget*");
        qRegisterMetaType<InsertPosLineRegion>("InsertPosLineRegion");
        qRegisterMetaType<ClipMoveType>("ClipMoveType");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        firstUndoStep = manager->undoHistory().size();
        list = std::make_unique<QWidget>();
        list->resize(3000, 400);
        auto* layout = new QVBoxLayout(list.get());
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        list->show();
        KSSetTimelineScale(30);
        CKSTrackWidget::setTimelineEmpty(true);
        CKSTrackWidget::s_videoTrackCount = 0;
        CKSTrackWidget::setCurClipWidget(nullptr);
        // Rows are numbered from the empty row above all tracks, as in the
        // track list.
        addRow(TopNull);
    }

    void TearDown() override
    {
        list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KSEngineManagerFixture::TearDown();
    }

    // The undo steps recorded since the fixture's timeline was made; only
    // those of the given name when one is given.
    int undoSteps(const QString& name = QString()) const
    {
        const CKSUndoHistory& history = manager->undoHistory();
        int steps = 0;
        for (int i = firstUndoStep; i < history.size(); ++i)
            steps += name.isEmpty() || history.nameAt(i) == name;
        return steps;
    }

    CKSTrackWidget* addRow(TrackWidgetType type, CKSTrack* track = nullptr)
    {
        auto* row = new CKSTrackWidget(type, list.get());
        row->setFixedHeight(type == Audio ? 55 : type == Effect ? 30 : 76);
        row->setTrack(track);
        row->isMainTrack = type == Main;
        list->layout()->addWidget(row);
        QCoreApplication::processEvents();
        return row;
    }

    // The main row over track 1, holding clips of the given lengths (ms)
    // cut from one 10 s file.
    CKSTrackWidget* mainRowWithClips(std::initializer_list<int64_t> lengths)
    {
        mainTrack = timeline->appendVideoTrack();
        for (int64_t length : lengths)
            mainTrack->appendClipWithTrim(media(), 0, length * kMsec);
        CKSTrackWidget* row = addRow(Main, mainTrack);
        row->rebuildClipWidgets();
        return row;
    }

    // A video row of carrier clips of the kind over the spans (ms), each
    // with what it carries over its span: a caption for the caption kinds,
    // else a compound caption or a sticker of a package installed for it.
    CKSTrackWidget* carrierRow(int32_t kind,
                               std::initializer_list<std::pair<int64_t, int64_t>> spans)
    {
        const QString packageId = KSInstallCarrierPackage(manager, folder, kind);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        for (const auto& [in, out] : spans)
            EXPECT_TRUE(KSAddCarrier(track, kind, in * kMsec, (out - in) * kMsec, packageId,
                                     QString("from %1 ms").arg(in)));
        CKSTrackWidget* row = addRow(Video, track);
        row->rebuildClipWidgets();
        return row;
    }

    // A 10 s 320 x 240 clip with sound, made once per test.
    QString media()
    {
        if (mediaPath.isEmpty())
            mediaPath = makeClip("clip.mp4", 10, "320x240");
        return mediaPath;
    }

    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* mainTrack = nullptr;
    int firstUndoStep = 0;
    std::unique_ptr<QWidget> list;
    QString mediaPath;
};
