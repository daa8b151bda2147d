#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "app/timeline/KSMainTrackAudioSwitch.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <limits>

namespace {

using KSTrackWidgetTest = KSTrackWidgetFixture;

QList<int64_t> inPoints(const CKSTrackWidget* row)
{
    QList<int64_t> points;
    for (const CKSClipWidget* widget : row->clipWidgets())
        points << widget->getInPoint();
    return points;
}

} // namespace

// Media clips become video widgets placed by time, 10 px left of their in
// point, each with its file name and trims.
TEST_F(KSTrackWidgetTest, MainRowShowsItsClipsByTime)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 3000, 1500});
    ASSERT_EQ(row->clipWidgets().size(), 3);
    EXPECT_EQ(inPoints(row), (QList<int64_t>{0, 2000, 5000}));
    for (const CKSClipWidget* widget : row->clipWidgets()) {
        EXPECT_EQ(widget->getClipWidgetType(), CKSClipWidget::VideoKind);
        EXPECT_EQ(widget->x(), row->timeToX(widget->getInPoint()) - 10);
        EXPECT_EQ(widget->label(), "clip.mp4");
        // The probed length, whole 30 us steps.
        EXPECT_NEAR(widget->sourceDuration, 10000, 50);
        EXPECT_EQ(widget->volumeLevel(), 0.5f);
    }
    EXPECT_EQ(row->clipWidgets().at(1)->trimOut, 3000);
    EXPECT_FALSE(CKSTrackWidget::timelineEmpty());
    // The last made clip is current and selected.
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), row->clipWidgets().last());
    EXPECT_TRUE(row->clipWidgets().last()->isSelected());
}

// Markers sit on every cut of the main row: twice the shorter clip under a
// second, else one second, centred on the cut.
TEST_F(KSTrackWidgetTest, MainRowMarksItsCuts)
{
    CKSTrackWidget* row = mainRowWithClips({600, 800, 3000, 2000});
    const QList<CKSClipWidget*> markers = row->transitionWidgets();
    ASSERT_EQ(markers.size(), 3);
    const struct {
        int64_t in;
        int64_t out;
    } expected[] = {{0, 1200}, {600, 2200}, {3900, 4900}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(markers[i]->getInPoint(), expected[i].in) << i;
        EXPECT_EQ(markers[i]->getOutPoint(), expected[i].out) << i;
        EXPECT_EQ(markers[i]->getPreClipWidget(), row->clipWidgets().at(i));
        EXPECT_EQ(markers[i]->getPostClipWidget(), row->clipWidgets().at(i + 1));
        EXPECT_EQ(row->clipWidgets().at(i)->getPostTransitionWidget(), markers[i]);
        EXPECT_EQ(markers[i]->y(), 13);
        EXPECT_EQ(markers[i]->height(), 50);
    }
    row->isSelected = true;
    KSSaveLook(row, "row_main_cuts");
}

// A transition as long as a duration can be starts far before the row: its
// marker lies off the left end, placed and laid out again, not wrapped round
// to the far right.
TEST_F(KSTrackWidgetTest, AnEndlessTransitionsMarkerLiesOffTheLeftEnd)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 2000});
    CKSVideoTransition* fade = mainTrack->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->setDuration(std::numeric_limits<int64_t>::max(), fade->getDurationMode());
    row->rebuildClipWidgets();
    ASSERT_EQ(row->transitionWidgets().size(), 1);
    const CKSClipWidget* marker = row->transitionWidgets().first();
    EXPECT_LT(marker->x(), -row->width());
    row->relayoutTransitionWidgets();
    EXPECT_LT(marker->x(), -row->width());
}

// Selecting a clip hides the markers on its cuts until the next selection;
// a row that goes (the edit window closing) takes its hidden markers along,
// so that the first selection in the next window shows none that are gone.
TEST_F(KSTrackWidgetTest, HiddenMarkersGoWithTheirRow)
{
    auto* row = mainRowWithClips({2000, 2000, 2000});
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(1));
    row->on_curEditClipChanged();
    ASSERT_EQ(CKSTrackWidget::s_hiddenTransitionWidgets.size(), 2);
    EXPECT_TRUE(row->transitionWidgets().at(0)->isHidden());
    EXPECT_TRUE(row->transitionWidgets().at(1)->isHidden());

    delete row;
    EXPECT_TRUE(CKSTrackWidget::s_hiddenTransitionWidgets.isEmpty());
    CKSTrackWidget* next = mainRowWithClips({2000});
    CKSTrackWidget::setCurClipWidget(next->clipWidgetAt(0));
    next->on_curEditClipChanged();
    EXPECT_TRUE(CKSTrackWidget::s_hiddenTransitionWidgets.isEmpty());
}

// The current clip keeps its index across a rebuild; when that index is gone
// no clip is current, announced once.
TEST_F(KSTrackWidgetTest, RebuildKeepsTheSelectedIndex)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 2000, 2000});
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(1));
    QSignalSpy changed(row, &CKSTrackWidget::curEditClipChanged);
    row->rebuildClipWidgets();
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), row->clipWidgetAt(1));
    EXPECT_TRUE(row->clipWidgetAt(1)->isSelected());
    EXPECT_EQ(changed.count(), 1);

    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(2));
    mainTrack->removeClip(2, false);
    changed.clear();
    row->rebuildClipWidgets();
    EXPECT_EQ(row->clipWidgets().size(), 2);
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    for (const CKSClipWidget* widget : row->clipWidgets())
        EXPECT_FALSE(widget->isSelected());
}

// An audio row shows audio widgets; a row without a track only reports.
TEST_F(KSTrackWidgetTest, AudioRowsAndRowsWithoutTrack)
{
    mainRowWithClips({1000});
    CKSAudioTrack* audio = timeline->appendAudioTrack();
    ASSERT_NE(audio, nullptr);
    static_cast<CKSTrack*>(audio)->appendClipWithTrim(media(), 0, 4000 * kMsec);
    CKSTrackWidget* row = addRow(Audio, audio);
    row->rebuildClipWidgets();
    ASSERT_EQ(row->clipWidgets().size(), 1);
    EXPECT_EQ(row->clipWidgetAt(0)->getClipWidgetType(), CKSClipWidget::AudioKind);
    EXPECT_EQ(row->clipWidgetAt(0)->height(), 55);

    // An AAC file's widget knows the file's length, so that its right
    // trim can reach the file's end.
    const std::string aac = folder + "/tone.aac";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=6 -c:a aac '" + aac + "'"));
    static_cast<CKSTrack*>(audio)->appendClipWithTrim(QString::fromStdString(aac), 0, 2000 * kMsec);
    row->rebuildClipWidgets();
    ASSERT_EQ(row->clipWidgets().size(), 2);
    EXPECT_NEAR(row->clipWidgetAt(1)->sourceDuration, 6000, 50);
    EXPECT_EQ(row->clipWidgetAt(1)->trimOut, 2000);

    CKSTrackWidget* empty = addRow(Video);
    QSignalSpy updated(empty, &CKSTrackWidget::updateTrack);
    empty->rebuildClipWidgets();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(empty->clipWidgets().isEmpty());
}

// A sticker carrier on a video row is shown as its sticker.
TEST_F(KSTrackWidgetTest, StickerCarrierShowsItsSticker)
{
    mainRowWithClips({5000});
    const QString id =
        manager->installAssetPackage(QString::fromStdString(EkMakeAnimatedStickerPackage(
                                         folder, "5eed0301-1234-4abc-8def-000000000301")),
                                     3);
    ASSERT_FALSE(id.isEmpty());
    const std::string png = folder + "/transparent.png";
    ASSERT_TRUE(
        KSRunFfmpeg("-f lavfi -i color=c=black@0.0:s=64x64,format=rgba -frames:v 1 '" + png + "'"));
    CKSVideoTrack* track = timeline->appendVideoTrack();
    auto* carrier = static_cast<CKSVideoClip*>(
        track->addClip(QString::fromStdString(png), 1000 * kMsec, 0, 2000 * kMsec));
    ASSERT_NE(carrier, nullptr);
    carrier->carrierType = CKSVideoClip::CarriesSticker;
    CKSTrackSticker* sticker =
        track->addAnimatedSticker(1000 * kMsec, 2000 * kMsec, id, false, "", false);
    ASSERT_NE(sticker, nullptr);
    CKSTrackWidget* row = addRow(Video, track);
    row->rebuildClipWidgets();
    ASSERT_EQ(row->clipWidgets().size(), 1);
    CKSClipWidget* widget = row->clipWidgetAt(0);
    EXPECT_EQ(widget->getClipWidgetType(), CKSClipWidget::EffectKind);
    EXPECT_EQ(widget->getEffectType(), CKSClipWidget::StickerSubtype);
    EXPECT_EQ(widget->getModelObject(), sticker);
    EXPECT_EQ(widget->getInPoint(), 1000);
    EXPECT_EQ(widget->getOutPoint(), 3000);
    KSSaveLook(row, "row_sticker");

    // A carrier whose sticker is gone shows nothing.
    track->removeAnimatedSticker(sticker);
    row->rebuildClipWidgets();
    EXPECT_TRUE(row->clipWidgets().isEmpty());
}

// Caption carriers show their caption or compound caption, by kind: the
// body's subtype, the caption's text or the compound caption's name, a
// height of 76 px; a carrier whose caption is gone shows nothing.
TEST_F(KSTrackWidgetTest, CaptionCarriersShowTheirCaptionsByKind)
{
    mainRowWithClips({5000});
    const QString compoundId =
        manager->installAssetPackage(QString::fromStdString(EkMakeCompoundCaptionPackage(
                                         folder, "5eed0701-1234-4abc-8def-000000000701")),
                                     7);
    ASSERT_FALSE(compoundId.isEmpty());
    const std::string png = folder + "/transparent.png";
    ASSERT_TRUE(
        KSRunFfmpeg("-f lavfi -i color=c=black@0.0:s=64x64,format=rgba -frames:v 1 '" + png + "'"));
    const struct {
        int carrier;
        int subtype;
    } kinds[] = {
        {CKSVideoClip::CarriesCaption, CKSClipWidget::CaptionSubtype},
        {CKSVideoClip::CarriesRendererCaption, CKSClipWidget::RendererCaptionSubtype},
        {CKSVideoClip::CarriesSpeechCaption, CKSClipWidget::SpeechCaptionSubtype},
        {CKSVideoClip::CarriesCompoundCaption, CKSClipWidget::CompoundCaptionSubtype},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.carrier);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        auto* carrier = static_cast<CKSVideoClip*>(
            track->addClip(QString::fromStdString(png), 1000 * kMsec, 0, 2000 * kMsec));
        ASSERT_NE(carrier, nullptr);
        carrier->carrierType = kind.carrier;
        QObject* model = nullptr;
        QString label;
        if (kind.carrier == CKSVideoClip::CarriesCompoundCaption) {
            CKSTrackCompoundCaption* compound =
                track->addCompoundCaption(1000 * kMsec, 2000 * kMsec, compoundId);
            ASSERT_NE(compound, nullptr);
            compound->displayName = label = "Credits";
            model = compound;
        }
        else {
            label = QString("Caption %1").arg(kind.carrier);
            model = track->addCaption(label, 1000 * kMsec, 2000 * kMsec);
            ASSERT_NE(model, nullptr);
        }
        CKSTrackWidget* row = addRow(Video, track);
        row->rebuildClipWidgets();
        ASSERT_EQ(row->clipWidgets().size(), 1);
        CKSClipWidget* widget = row->clipWidgetAt(0);
        EXPECT_EQ(widget->getClipWidgetType(), CKSClipWidget::EffectKind);
        EXPECT_EQ(widget->getEffectType(), kind.subtype);
        EXPECT_EQ(widget->getModelObject(), model);
        EXPECT_EQ(widget->label(), label);
        EXPECT_EQ(widget->height(), 76);
        EXPECT_EQ(widget->getInPoint(), 1000);
        EXPECT_EQ(widget->getOutPoint(), 3000);
        KSSaveLook(row, QString("row_caption_%1").arg(kind.carrier));

        if (auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(model))
            track->removeCompoundCaption(compound);
        else
            track->removeCaption(static_cast<CKSTrackCaption*>(model));
        row->rebuildClipWidgets();
        EXPECT_TRUE(row->clipWidgets().isEmpty());
    }
}

// Effect rows show the timeline effects of their index: one widget per
// effect, labelled with its display name (else its own name), or one per
// "Adjust" group.
TEST_F(KSTrackWidgetTest, EffectRowsShowEffectsOrAdjustGroups)
{
    mainRowWithClips({8000});
    CKSTrackWidget* effects = addRow(Effect);
    CKSTrackWidget* adjust = addRow(Effect);
    CKSTimelineFilter* mosaic = timeline->addBuiltinTimelineVideoFx(0, 2000 * kMsec, "Mosaic");
    CKSTimelineFilter* filter =
        timeline->addBuiltinTimelineVideoFx(3000 * kMsec, kMsec * 1000, "Mosaic");
    ASSERT_TRUE(mosaic && filter);
    mosaic->uiIndex = effects->trackIndex();
    filter->uiIndex = effects->trackIndex();
    filter->uiType = 1;
    filter->displayName = "Sap";
    std::vector<CKSTimelineFilter*> group;
    for (int i = 0; i < 3; ++i) {
        CKSTimelineFilter* fx = timeline->addBuiltinTimelineVideoFx((i == 2 ? 5000 : 1000) * kMsec,
                                                                    1000 * kMsec, "Mosaic");
        ASSERT_NE(fx, nullptr);
        fx->uiIndex = adjust->trackIndex();
        fx->setAttachment("Adjust", i == 2 ? "2" : "1");
        group.push_back(fx);
    }
    effects->rebuildClipWidgets();
    ASSERT_EQ(effects->clipWidgets().size(), 2);
    EXPECT_EQ(effects->clipWidgetAt(0)->getEffectType(), CKSClipWidget::EffectSubtypeFx);
    EXPECT_EQ(effects->clipWidgetAt(0)->label(), "Mosaic");
    EXPECT_EQ(effects->clipWidgetAt(0)->getModelObject(), mosaic);
    EXPECT_EQ(effects->clipWidgetAt(1)->getEffectType(), CKSClipWidget::FilterSubtype);
    EXPECT_EQ(effects->clipWidgetAt(1)->label(), "Sap") << "the name it was added with";
    EXPECT_EQ(effects->clipWidgetAt(1)->getInPoint(), 3000);
    EXPECT_EQ(effects->clipWidgetAt(1)->getOutPoint(), 4000);
    EXPECT_EQ(effects->clipWidgetAt(0)->height(), 30);

    adjust->rebuildClipWidgets();
    ASSERT_EQ(adjust->clipWidgets().size(), 2);
    EXPECT_EQ(adjust->clipWidgetAt(0)->getEffectType(), CKSClipWidget::AdjustSubtype);
    EXPECT_EQ(adjust->clipWidgetAt(0)->label(), "adjust");
    EXPECT_EQ(adjust->clipWidgetAt(0)->filters.size(), 2);
    EXPECT_EQ(adjust->clipWidgetAt(1)->filters.size(), 1);
    EXPECT_EQ(adjust->clipWidgetAt(1)->getInPoint(), 5000);
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), adjust->clipWidgetAt(1));

    // Renumbering reaches every effect shown.
    adjust->setEffectTrackIndex(7);
    for (CKSTimelineFilter* fx : group)
        EXPECT_EQ(fx->uiIndex, 7);
}

// The empty main row shows its hint; the selected row paints black from the
// time origin, from x 0 once scrolled past it.
TEST_F(KSTrackWidgetTest, PaintsHintAndSelection)
{
    CKSTrackWidget* row = addRow(Main);
    ASSERT_NE(row->tipWidget(), nullptr);
    EXPECT_EQ(row->tipWidget()->x(), 140);
    EXPECT_EQ(row->tipWidget()->height(), 76);
    auto* text = row->tipWidget()->findChild<QLabel*>("label_text_gray");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Start editing with drag asset here");
    KSSaveLook(row, "row_empty_main");
    EXPECT_EQ(addRow(Video)->tipWidget(), nullptr);

    row->isSelected = true;
    QImage image = KSPaintedImage(row);
    EXPECT_NE(image.pixelColor(100, 60), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(1000, 60), QColor(0, 0, 0));
    KSSetTimelineScale(30, 200);
    image = KSPaintedImage(row);
    EXPECT_EQ(image.pixelColor(100, 60), QColor(0, 0, 0));
}

// The drag image shows the clip's body only and grabs once per drag.
TEST_F(KSTrackWidgetTest, HoverWidgetGrabsTheClipBody)
{
    CKSTrackWidget* row = mainRowWithClips({3000});
    CKSHoverWidget hover(list.get());
    CKSClipWidget* clip = row->clipWidgetAt(0);
    hover.showGrab(clip, QPoint(50, 20));
    EXPECT_TRUE(hover.isVisible());
    EXPECT_EQ(hover.pos(), QPoint(50, 20));
    EXPECT_EQ(hover.size(), clip->size());
    EXPECT_FALSE(hover.mask().contains(QPoint(3, 30)));
    EXPECT_TRUE(hover.mask().contains(QPoint(clip->width() / 2, 30)));

    hover.setGrabbed(true);
    clip->setTimes(0, 6000, 6000);
    hover.showGrab(clip, QPoint(70, 20));
    EXPECT_EQ(hover.pos(), QPoint(70, 20));
    EXPECT_NE(hover.size(), clip->size());
}

// The sound switch starts on; the first click mutes, the second unmutes.
TEST_F(KSTrackWidgetTest, AudioSwitchMutesOnFirstClick)
{
    CKSMainTrackAudioSwitch audioSwitch;
    QSignalSpy muted(&audioSwitch, &CKSMainTrackAudioSwitch::audioMute);
    QPushButton* button = audioSwitch.findChild<QPushButton*>("audioSwitch");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(audioSwitch.objectName(), "CKSMainTrackAudioSwitch");
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->size(), QSize(30, 30));
    EXPECT_EQ(button->toolTip(), "mute");
    button->click();
    ASSERT_EQ(muted.count(), 1);
    EXPECT_TRUE(muted.at(0).at(0).toBool());
    EXPECT_EQ(button->toolTip(), "unmute");
    button->click();
    EXPECT_FALSE(muted.at(1).at(0).toBool());
    EXPECT_EQ(button->toolTip(), "mute");
}
