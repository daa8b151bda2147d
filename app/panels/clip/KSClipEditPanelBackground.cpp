// The Background page of the clip edit panel: nothing, a palette colour, a
// blurred copy of the clip or a picture fills the frame around the clip.
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/clip/KSClipBackgrounds.h"
#include "app/panels/clip/KSClipEditPanelForm.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStackedWidget>

namespace {

// These values are also the indexes of the type combo box, whose entries are added in the same
// order: null, color, blur, style.
enum BackgroundType { TypeNull = 0, TypeColor = 1, TypeBlur = 2, TypeStyle = 3 };
// The values written to the positioner's "Background Mode". There is no mode for "nothing", so
// each mode is one less than its type: ModeBlur 1 belongs to TypeBlur 2, ModeImage 2 to TypeStyle
// 3.
enum BackgroundMode { ModeColor = 0, ModeBlur = 1, ModeImage = 2 };

void setupIconListView(QListWidget* list, int spacing)
{
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Adjust lays the tiles out again when the list is resized, and Static keeps the user from
    // dragging them out of order.
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSpacing(spacing);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->verticalScrollBar()->setSingleStep(30);
}

// Selects and makes current the row's item; -1 clears the current item, so
// that no stale choice stays marked.
void markRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    // QListWidget returns null for row -1, which leads to the branch that clears the selection.
    // Current item and selection are separate states in Qt, so both are handled.
    if (QListWidgetItem* item = list->item(row))
        item->setSelected(true);
    else
        list->clearSelection();
}

// A clip has one background, so a choice in one list removes the marks from the others.
void clearCurrent(std::initializer_list<QListWidget*> lists)
{
    for (QListWidget* list : lists) {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

QVariant currentValue(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    // With nothing chosen the result is an invalid QVariant, which later reads as an empty string
    // or as 0.
    return item ? item->data(Qt::UserRole) : QVariant();
}

// Like the two writers below, it sets the mode and the one value that goes with it. Values of the
// other modes stay in the positioner, and backgroundTypeIndex goes by the mode to tell which one
// counts.
void writeBackgroundColor(CKSFilter* positioner, const SEkColor& color)
{
    positioner->setMenuVal("Background Mode", ModeColor);
    positioner->setColorVal("Background Color", color);
}

void writeBlur(CKSFilter* positioner, double radius)
{
    positioner->setMenuVal("Background Mode", ModeBlur);
    positioner->setFloatVal("Background Blur Radius", radius);
}

void writePicture(CKSFilter* positioner, const QString& path)
{
    positioner->setMenuVal("Background Mode", ModeImage);
    positioner->setStringVal("Background Image", path);
}

} // namespace

void CKSClipEditPanel::fillColorList()
{
    // The flag keeps showBackgroundType from filling the list again; a second run would append the
    // palette once more.
    m_colorListFilled = true;
    QListWidget* list = form->listWidget_bkColor;
    setupIconListView(list, 10);
    for (const QString& color : m_colorList) {
        // Constructed with the list as parent, the item is appended and owned by it. The colour
        // name under Qt::UserRole is what onBkColorChanged and the apply-to-all button read back.
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(28, 28));
        item->setData(Qt::UserRole, color);
        auto* swatch = new QWidget;
        swatch->setSizeIncrement(28, 28);
        swatch->setStyleSheet(
            QStringLiteral(
                "background: %1;border-radius: 4px; border: 4px solid transparent;padding: 0px;")
                .arg(color));
        list->setItemWidget(item, swatch);
    }
}

void CKSClipEditPanel::fillStyleList()
{
    m_styleListFilled = true;
    QListWidget* list = form->listWidget_bkStyle;
    setupIconListView(list, 10);
    // The folder is read when the list is filled, not each time the page is shown. The path stored
    // with a tile is what gets applied, and showBackgroundType compares it as text to find the
    // tile again.
    for (const QString& path : KSClipBackgroundPictures(KSClipBackgroundFolder())) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(64, 64));
        item->setData(Qt::UserRole, path);
        auto* thumbnail = new QLabel;
        thumbnail->setSizeIncrement(64, 64);
        // A picture that cannot be read leaves the tile empty; pressing it
        // still applies its path.
        const QPixmap picture(path);
        // Expanding keeps the proportions and covers the 60 px square: a picture of 1200 x 600
        // becomes 120 x 60, not 60 x 30.
        if (!picture.isNull())
            thumbnail->setPixmap(
                picture.scaled(60, 60, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        thumbnail->setStyleSheet("border-radius: 2px; border: 2px solid transparent;");
        list->setItemWidget(item, thumbnail);
    }
}

void CKSClipEditPanel::fillBlurList()
{
    m_blurListFilled = true;
    QListWidget* list = form->listWidget_bkBlur;
    setupIconListView(list, 10);
    list->setIconSize(QSize(60, 60));
    for (int level = 0; level < kKSClipBackgroundBlurLevels; ++level) {
        auto* item = new QListWidgetItem(
            QIcon(QStringLiteral(":/res/images/clipEdit/blur_%1.png").arg(level)), QString(), list);
        item->setSizeHint(QSize(64, 64));
        // The tile carries the radius itself, not the level, so the value can be written to the
        // positioner without a second lookup.
        item->setData(Qt::UserRole, KSClipBackgroundBlurRadius(level));
    }
}

// Translates the positioner's state into an index of the combo box; without a positioner that is
// "null".
int CKSClipEditPanel::backgroundTypeIndex(CKSVideoClipFilter* positioner) const
{
    if (!positioner)
        return TypeNull;
    const int mode = positioner->getIntVal("Background Mode");
    if (mode != ModeColor)
        return mode + 1;
    const QString color = KSClipBackgroundColorName(positioner->getColorVal("Background Color"));
    // Colour mode also stands for "nothing", as writeEmptyBackground leaves it. So the colour
    // decides: one that the palette holds is shown as a colour, another as "null". The palette has
    // to spell its colours the way KSClipBackgroundColorName does.
    return m_colorList.contains(color) ? TypeColor : TypeNull;
}

void CKSClipEditPanel::showBackgroundType(int index, CKSVideoClipFilter* positioner)
{
    // The combo box is set without its handler. Otherwise showing a clip without a background
    // would run the handler with "null", which writes to the clip and saves an undo step.
    KSChangeWithoutHandler(form->comboBox_backgroundType,
                           QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                           &CKSClipEditPanel::on_comboBox_backgroundType_currentIndexChanged,
                           [&] { form->comboBox_backgroundType->setCurrentIndex(index); });
    switch (index) {
    case TypeColor: {
        if (!m_colorListFilled)
            fillColorList();
        // The swatches stand in the palette's order; a colour offered twice
        // marks its first swatch.
        const int row = positioner ? m_colorList.indexOf(KSClipBackgroundColorName(
                                         positioner->getColorVal("Background Color")))
                                   : -1;
        markRow(form->listWidget_bkColor, row);
        form->stackedWidget_Bk->setCurrentWidget(form->page_bkColor);
        break;
    }
    case TypeBlur: {
        if (!m_blurListFilled)
            fillBlurList();
        // Both sides are compared as float, because onBkBlurChanged stores the radius after a
        // conversion to float. A value such as 0.1 would differ from its float copy if compared as
        // double.
        const float radius =
            positioner ? float(positioner->getFloatVal("Background Blur Radius")) : 0.0f;
        int row = -1;
        // The loop ends at the first level that matches. A radius that belongs to no level leaves
        // row at -1, and no tile is marked.
        for (int level = 0; level < kKSClipBackgroundBlurLevels && row < 0; ++level)
            if (float(KSClipBackgroundBlurRadius(level)) == radius)
                row = level;
        markRow(form->listWidget_bkBlur, row);
        form->stackedWidget_Bk->setCurrentWidget(form->page_bkBlur);
        break;
    }
    case TypeStyle: {
        if (!m_styleListFilled)
            fillStyleList();
        const QString image = positioner ? positioner->getStringVal("Background Image") : QString();
        // An empty string must stay empty: QDir would turn it into the current directory's path.
        const QString path = image.isEmpty() ? QString() : QDir(image).absolutePath();
        QListWidget* pictures = form->listWidget_bkStyle;
        int row = -1;
        // This index counts the pictures and hides the parameter of the same name. A picture that
        // is not in the list leaves row at -1.
        for (int index = 0; index < pictures->count() && row < 0; ++index)
            if (pictures->item(index)->data(Qt::UserRole).toString() == path)
                row = index;
        markRow(pictures, row);
        form->stackedWidget_Bk->setCurrentWidget(form->page_bkStyle);
        break;
    }
    // Reached for "null" and also for -1, the index of a combo box without a current entry.
    default:
        form->stackedWidget_Bk->setCurrentWidget(form->page_null);
        break;
    }
}

void CKSClipEditPanel::refreshBackground()
{
    // Without a positioner the combo box and the page stay as they are.
    CKSVideoClipFilter* positioner = shownPositioner();
    if (positioner)
        showBackgroundType(backgroundTypeIndex(positioner), positioner);
}

void CKSClipEditPanel::on_comboBox_backgroundType_currentIndexChanged(int index)
{
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    // Choosing a colour, blur or style here just opens its page; the clip changes when a tile is
    // chosen there. "Null" has no tiles, so it takes effect at once below.
    showBackgroundType(index, positioner);
    // Only the user's own choice of "null" clears the background; showing a
    // clip never writes to it.
    if (index == TypeNull) {
        clearCurrent({form->listWidget_bkBlur, form->listWidget_bkColor, form->listWidget_bkStyle});
        writeEmptyBackground(positioner);
        if (m_engineManager)
            m_engineManager->saveCurrentOperator("set background color");
        emit signalBaseChange();
    }
}

// Resets the values of each mode, so that no old radius or picture is left behind. The mode ends
// as ModeColor with a default SEkColor, which backgroundTypeIndex reads as "null" as long as the
// palette does not hold that colour.
void CKSClipEditPanel::writeEmptyBackground(CKSVideoClipFilter* positioner)
{
    positioner->setFloatVal("Background Blur Radius", 0);
    positioner->setColorVal("Background Color", SEkColor{});
    positioner->setStringVal("Background Image", QString());
    positioner->setMenuVal("Background Mode", ModeColor);
}

// The common end of the three tile handlers. It has to run after the positioner is written, since
// it saves the undo step and then announces the change.
void CKSClipEditPanel::backgroundChanged(const char* undoName)
{
    if (m_engineManager)
        m_engineManager->saveCurrentOperator(undoName);
    emit signalBaseChange();
    (new CKSReminderWidget(tr("Clip background changed"), this))->showReminder();
}

void CKSClipEditPanel::onBkColorChanged(QListWidgetItem* item)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = clip ? clip->getPositionerFx() : nullptr;
    if (!positioner)
        return;
    // A null item gives an empty name, and the colour made from that is written. In the same case
    // the blur handler writes a radius of 0 and the picture handler an empty path.
    writeBackgroundColor(
        positioner, KSClipBackgroundColor(item ? item->data(Qt::UserRole).toString() : QString()));
    clearCurrent({form->listWidget_bkBlur, form->listWidget_bkStyle});
    backgroundChanged("set background color");
}

void CKSClipEditPanel::onBkBlurChanged(QListWidgetItem* item)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = clip ? clip->getPositionerFx() : nullptr;
    if (!positioner)
        return;
    writeBlur(positioner, item ? item->data(Qt::UserRole).toFloat() : 0.0f);
    clearCurrent({form->listWidget_bkColor, form->listWidget_bkStyle});
    backgroundChanged("set background blur");
}

void CKSClipEditPanel::onBkStyleChanged(QListWidgetItem* item)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = clip ? clip->getPositionerFx() : nullptr;
    if (!positioner)
        return;
    writePicture(positioner, item ? item->data(Qt::UserRole).toString() : QString());
    clearCurrent({form->listWidget_bkBlur, form->listWidget_bkColor});
    backgroundChanged("set background pic");
}

// Copies what the page shows, the type in the combo box and the current tile of its list, to the
// other clips of the timeline. It does not read the edited clip's positioner.
void CKSClipEditPanel::on_btn_applyall_bk_clicked()
{
    if (!m_engineManager)
        return;
    const int index = form->comboBox_backgroundType->currentIndex();
    // "Null" falls through to the style list too, but its value is not used: the switch below then
    // empties the background.
    const QVariant value = index == TypeColor  ? currentValue(form->listWidget_bkColor)
                           : index == TypeBlur ? currentValue(form->listWidget_bkBlur)
                                               : currentValue(form->listWidget_bkStyle);
    const SEkColor color = KSClipBackgroundColor(value.toString());
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    // Track 0 holds the background clip; carrier clips of stickers and
    // captions keep their own look.
    for (unsigned trackIndex = 1; timeline && trackIndex < timeline->videoTrackCount();
         ++trackIndex) {
        CKSVideoTrack* track = timeline->getVideoTrackByIndex(trackIndex);
        for (unsigned clipIndex = 0; track && clipIndex < track->clipCount(); ++clipIndex) {
            auto* clip = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(clipIndex));
            // Skips entries that are not video clips, carrier clips and the edited clip, whose
            // background is written when a tile or "null" is chosen.
            if (!clip || clip->carrierType != CKSVideoClip::CarriesNothing || clip == m_clip)
                continue;
            CKSVideoClipFilter* positioner = clip->getPositionerFx();
            if (!positioner)
                continue;
            switch (index) {
            case TypeColor:
                writeBackgroundColor(positioner, color);
                break;
            case TypeBlur:
                writeBlur(positioner, value.toFloat());
                break;
            case TypeStyle:
                writePicture(positioner, value.toString());
                break;
            default:
                writeEmptyBackground(positioner);
                break;
            }
        }
    }
    // Saved once after the loops, so one undo step covers all the clips.
    m_engineManager->saveCurrentOperator("bk setting applyall");
}
