/*
 * Joins the selected clip to two pages, one for a constant speed and one for a speed curve. An
 * edit on either page arrives as a signal, is applied to the clip and is then announced with
 * signalSpeedChange. Loading a curve into the curve widget counts as an edit unless its signals
 * are blocked: the editor emits the string, and on_curveSpeedChange gives it to the clip. The
 * playhead travels both ways, converted between timeline positions and offsets from the clip's
 * trim-in. The constructor only builds the form; init has to follow once to fill the preset list
 * and make the connections.
 */
#include "app/panels/speed/KSSpeedEditPanel.h"

#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSCurveSpeedWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

const char* const kCurveAttachment = "curve";
// Must stay equal to the id of the first tile made in initPresetList: a click compares the two to
// tell "no curve" from a preset.
const char* const kNoneId = "none";
const QSize kSpeedTileSize(60, 80);

// One preset of the list. The id is stored on the clip and is also the source text for the
// translated name; enumType is the key under which loadSpeedPresets files the preset's curve, so
// it has to agree with the resource.
struct SKSSpeedPresetTile {
    const char* id;
    int enumType;
    const char* picture;
};

// The presets in list order. The ids are stored and compared untranslated,
// so that a change of language never changes what a clip keeps.
const SKSSpeedPresetTile kPresetTiles[] = {
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "custom"), 1, ":/res/images/clipEdit/custom.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "montage"), 2, ":/res/images/clipEdit/montage.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "heroTime"), 3, ":/res/images/clipEdit/heroTime.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "bulletTime"), 4,
     ":/res/images/clipEdit/bulletTime.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "jumperConnect"), 5,
     ":/res/images/clipEdit/jumperConnect.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "FlashInto"), 6, ":/res/images/clipEdit/FlashInto.png"},
    {QT_TRANSLATE_NOOP("CKSSpeedEditPanel", "FlashOut"), 7, ":/res/images/clipEdit/FlashOut.png"},
};

QPushButton* pageButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setFlat(true);
    return button;
}

// The list id a tile keeps in its record.
QString tileId(CKSBaseItem* tile)
{
    // A null tile, such as a failed cast, gives an empty id.
    return tile ? tile->assetInfo().auxText : QString();
}

} // namespace

CKSSpeedEditPanel::CKSSpeedEditPanel(QWidget* parent) : QFrame(parent)
{
    buildForm();
}

void CKSSpeedEditPanel::buildForm()
{
    setWindowTitle(tr("Frame"));
    resize(445, 376);

    auto* tabRow = new QWidget(this);
    tabRow->setObjectName("widget_Tab");
    tabRow->setFixedHeight(44);
    baseSpeedButton = pageButton("btn_BaseSpeed", tr("BaseSpeed"), tabRow);
    curveSpeedButton = pageButton("btn_CurveSpeed", tr("CurveSpeed"), tabRow);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setObjectName("horizontalLayout_8");
    tabLayout->setSpacing(0);
    tabLayout->setContentsMargins(15, 0, 20, 0);
    tabLayout->addWidget(baseSpeedButton);
    tabLayout->addWidget(curveSpeedButton);

    stack = new QStackedWidget(this);
    stack->setObjectName("stackedWidget");
    basePageWidget = new QWidget(stack);
    basePageWidget->setObjectName("page_base");
    baseSpeedPanel = new CKSBaseSpeedPanel(basePageWidget);
    baseSpeedPanel->setObjectName("frame_baseSpeed");
    baseSpeedPanel->setFrameShape(QFrame::StyledPanel);
    baseSpeedPanel->setFrameShadow(QFrame::Raised);
    auto* baseLayout = new QVBoxLayout(basePageWidget);
    baseLayout->setContentsMargins(15, 0, 15, 0);
    baseLayout->addWidget(baseSpeedPanel);

    curvePageWidget = new QWidget(stack);
    curvePageWidget->setObjectName("page_speed");
    auto* listHolder = new QWidget(curvePageWidget);
    listHolder->setObjectName("widget");
    presetListWidget = new CKSListWidget(listHolder);
    presetListWidget->setObjectName("listWidget_Speed");
    presetListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    presetListWidget->setAutoScroll(false);
    presetListWidget->setBatchSize(90);
    // Preset tiles are chosen, never dragged onto the timeline.
    presetListWidget->setDragStartEnabled(false);
    auto* listLayout = new QVBoxLayout(listHolder);
    listLayout->setSpacing(5);
    listLayout->setContentsMargins(15, 0, 15, 0);
    listLayout->addWidget(presetListWidget);
    curveSpeedWidget = new CKSCurveSpeedWidget(curvePageWidget);
    curveSpeedWidget->setObjectName("widget_curve");
    auto* curveLayout = new QVBoxLayout(curvePageWidget);
    curveLayout->setContentsMargins(0, 0, 0, 0);
    curveLayout->addWidget(listHolder);
    curveLayout->addWidget(curveSpeedWidget);
    curveLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    stack->addWidget(basePageWidget);
    stack->addWidget(curvePageWidget);
    // Only a starting state: the click on the base button in init brings the base page to the
    // front.
    stack->setCurrentWidget(curvePageWidget);

    bottomButtons = new QWidget(this);
    bottomButtons->setObjectName("widget_bottonBtns");
    bottomButtons->setFixedHeight(44);
    resetButton = new QPushButton(tr("Reset"), bottomButtons);
    resetButton->setObjectName("btn_reSet");
    resetButton->setMinimumSize(90, 28);
    addSubButton = new QPushButton(tr("add"), bottomButtons);
    addSubButton->setObjectName("btn_addSub");
    addSubButton->hide();
    auto* bottomLayout = new QHBoxLayout(bottomButtons);
    bottomLayout->setContentsMargins(0, 0, 15, 0);
    bottomLayout->addSpacerItem(new QSpacerItem(498, 20, QSizePolicy::Expanding));
    bottomLayout->addWidget(resetButton);
    bottomLayout->addWidget(addSubButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tabRow);
    column->addWidget(stack);
    column->addWidget(bottomButtons);
}

// Skips the painting of QFrame, so the panel draws no frame of its own; the child widgets still
// paint themselves.
void CKSSpeedEditPanel::paintEvent(QPaintEvent*) {}

// Not to be called twice, since a second call would add the tiles again and double the
// connections, so that one edit would be applied twice.
void CKSSpeedEditPanel::init()
{
    initPresetList();

    pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    pageButtons->addButton(baseSpeedButton);
    pageButtons->addButton(curveSpeedButton);
    connect(pageButtons, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &CKSSpeedEditPanel::on_groupBtnClicked);
    // A real click, not setChecked: the button group reports clicks, and on_groupBtnClicked has to
    // run to choose the page and the visible buttons. It must therefore come after the connection
    // above.
    baseSpeedButton->click();

    // The name the application style sheet styles.
    resetButton->setObjectName("btn_reset");
    connect(resetButton, &QPushButton::clicked, this, &CKSSpeedEditPanel::on_baseResetclicked);

    connect(baseSpeedPanel, &CKSBaseSpeedPanel::signalSpeedChange, this,
            &CKSSpeedEditPanel::on_baseSpeedChange);
    connect(curveSpeedWidget, &CKSCurveSpeedWidget::signalCurveSpeedChange, this,
            &CKSSpeedEditPanel::on_curveSpeedChange);
    connect(curveSpeedWidget, &CKSCurveSpeedWidget::signalCurveVLinePosChange, this,
            &CKSSpeedEditPanel::on_curClipSeekPosChange);
    connect(curveSpeedWidget, &CKSCurveSpeedWidget::signaleReserCurve, this,
            &CKSSpeedEditPanel::on_curveReset);
}

void CKSSpeedEditPanel::initPresetList()
{
    CKSListWidget* list = presetListWidget;
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(20);
    list->setMovement(QListView::Static);
    list->setLayoutMode(QListView::SinglePass);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setAutoScroll(false);

    auto addTile = [this, list](const char* id, const QString& picture) {
        SKSAssetItemInfo record;
        record.itemType = KSItemNone;
        // The tile shows the translated name but keeps the plain id in auxText, which is what a
        // click stores on the clip.
        record.name = tr(id);
        record.auxText = QString::fromLatin1(id);
        record.cover = QPixmap(picture);
        CKSIconItem* tile = list->addIconItem(kSpeedTileSize, record, false);
        connect(tile, &CKSBaseItem::itemClicked, this, &CKSSpeedEditPanel::on_curveSpeedItemClicked);
        return tile;
    };
    // Kept in a member because refreshCurvePage selects this tile for a clip without a curve.
    noneItem = addTile(QT_TR_NOOP("none"), ":/res/images/common/item_none.png");
    for (const SKSSpeedPresetTile& preset : kPresetTiles)
        addTile(preset.id, preset.picture);
    // Watches for resizes of the list, as a change of width can move tiles to another row.
    list->installEventFilter(this);
    fitPresetListToItsRows();
    curveSpeedWidget->hide();
}

// Fitting sets the list's height and so causes another resize event, which comes back here. The
// height comparison in fitPresetListToItsRows ends that loop, because the second pass finds
// nothing to change.
bool CKSSpeedEditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == presetListWidget && event->type() == QEvent::Resize)
        fitPresetListToItsRows();
    return QFrame::eventFilter(watched, event);
}

void CKSSpeedEditPanel::fitPresetListToItsRows()
{
    // The list does not grow by itself: at its default height the second
    // row's names were cut off behind a scroll bar. A new width may change
    // how many rows the tiles take.
    CKSListWidget* list = presetListWidget;
    if (list->count() == 0)
        return;
    // Lays the items out now instead of later, so the rectangle read below belongs to the present
    // width.
    list->doItemsLayout();
    // visualItemRect counts from the visible top; in a scrolled list the last tile would seem
    // higher and the height would come out too small.
    list->scrollToTop();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // bottom() is the last pixel inside the tile, hence the 1. With a bottom of 199, a spacing of
    // 20 and a frame of 1 the height is 199 + 1 + 20 + 2 = 222.
    const int height = last.bottom() + 1 + list->spacing() + 2 * list->frameWidth();
    if (list->height() != height)
        list->setFixedHeight(height);
}

// Accepts the stored id as well as its name in the current language. Any other text, "none"
// included, gives 0, a number no preset tile uses.
int CKSSpeedEditPanel::presetEnumFromName(const QString& name)
{
    for (const SKSSpeedPresetTile& preset : kPresetTiles)
        if (name == QLatin1String(preset.id) || name == tr(preset.id))
            return preset.enumType;
    return 0;
}

// A number with no entry yields an empty string, which the editor loads as the flat 1x curve.
QString CKSSpeedEditPanel::presetCurve(const QString& name) const
{
    return presets.value(presetEnumFromName(name));
}

// Takes a null clip too: the pages then show a duration of 0, speed 1 and kept pitch, and the edit
// handlers return early.
void CKSSpeedEditPanel::setClip(QPointer<CKSClip> newClip)
{
    clip.clear();
    // Read on first need. If the load fails the map stays empty, and the next call tries again.
    if (presets.isEmpty())
        loadSpeedPresets();
    clip = newClip;
    readClipTimes();
    speed = clip ? clip->getSpeed() : 1.0;
    keepPitch = clip ? clip->getKeepAudioPitch() : true;
    baseSpeedPanel->setClipInfo(sourceDuration, speed, keepPitch);
    // The curve page measures its time line and durations by the selected
    // clip, even before its curve is edited.
    curveSpeedWidget->setClipDuration(sourceDuration);
    // Has to follow the duration, because the widget divides the duration it holds by this speed.
    curveSpeedWidget->setClipSpeed(speed);
    // A hidden curve page can wait: on_groupBtnClicked refreshes it when the user turns to it.
    if (stack->currentWidget() == curvePageWidget)
        refreshCurvePage();
}

void CKSSpeedEditPanel::readClipTimes()
{
    // The length between the trims, in microseconds, before any speed is applied. It is read again
    // after a change of speed in case the clip has moved its trims.
    sourceDuration = clip ? double(clip->getTrimOut() - clip->getTrimIn()) : 0.0;
}

// The page is refreshed before it is shown, so it does not appear with the previous clip's curve.
// The bottom row belongs to the base page, as the curve page has a reset button of its own.
void CKSSpeedEditPanel::on_groupBtnClicked(QAbstractButton* button)
{
    const bool curve = button == curveSpeedButton;
    if (curve)
        refreshCurvePage();
    stack->setCurrentWidget(curve ? curvePageWidget : basePageWidget);
    addSubButton->hide();
    resetButton->setVisible(!curve);
    bottomButtons->setVisible(!curve);
    presetListWidget->setVisible(curve);
}

void CKSSpeedEditPanel::refreshCurvePage()
{
    if (!clip || !clip->isVariableSpeed()) {
        curveSpeedWidget->hide();
        // Before init the list is empty and there is no "none" tile to select.
        if (presetListWidget->count() > 0)
            presetListWidget->selectItem(noneItem);
        return;
    }
    {
        // The editor hands back its own rewriting of the curve, with flat
        // controls and two decimals. Applied to the clip, it would reshape a
        // curve the editor did not write (a split part's, an older project's)
        // and retime the clip and everything after it: opening the page is
        // no edit of the user's, so the clip keeps its curve.
        const QSignalBlocker quiet(curveSpeedWidget);
        curveSpeedWidget->setCurveString(clip->getClipVariableSpeedCurvesString());
    }
    curveSpeedWidget->show();
    // Comes after the curve is loaded and outside the blocked scope. Moving the line this way
    // emits no position, so opening the page does not seek the timeline.
    showPlayheadOnCurve();

    // The attachment holds a list id; a translated name from older projects
    // reads too.
    const QString name = clip->getAttachment(kCurveAttachment);
    // Selects the first tile whose id or shown name matches. If none matches, the selection stays
    // as it was and the editor remains visible with the clip's curve.
    for (int row = 0; row < presetListWidget->count(); ++row) {
        auto* tile = qobject_cast<CKSBaseItem*>(presetListWidget->itemWidget(presetListWidget->item(row)));
        if (!tile || (tileId(tile) != name && tile->assetInfo().name != name))
            continue;
        presetListWidget->selectItem(tile);
        if (tile == noneItem)
            curveSpeedWidget->hide();
        break;
    }
}

void CKSSpeedEditPanel::on_curveSpeedItemClicked()
{
    const QString id = tileId(qobject_cast<CKSBaseItem*>(sender()));
    // Stored before the curve is loaded, because loading reaches signalSpeedChange within the same
    // call and its listeners should already find the new id.
    if (clip)
        clip->setAttachment(kCurveAttachment, id);
    if (id == QLatin1String(kNoneId)) {
        currentPreset = 0;
        curveSpeedWidget->hide();
        // Hiding the editor does not silence it: the flat curve it loads here still goes through
        // on_curveSpeedChange and replaces the old curve on the clip.
        curveSpeedWidget->setCurveString(presetCurve(QString()));
    } else {
        curveSpeedWidget->show();
        curveSpeedWidget->setCurveString(presetCurve(id));
        // Remembered for on_curveReset, which loads this preset again.
        currentPreset = presetEnumFromName(id);
        // The clip now plays the preset's curve, which maps the playhead to
        // another moment of the file.
        showPlayheadOnCurve();
    }
}

// Runs for each curve string the editor sends, whether from a drag, an added or removed key point
// or a loaded preset. Only duration and speed go back to the curve widget, never the curve, which
// would emit again and start a loop.
void CKSSpeedEditPanel::on_curveSpeedChange(QString curve)
{
    if (!clip)
        return;
    // The audio keeps its pitch under a curve; a curve the clip refuses
    // leaves it as it was.
    clip->changeCurvesVariableSpeed(curve, true);
    // The values are read back from the clip and not taken from the string, since the clip decides
    // what it accepted.
    readClipTimes();
    speed = clip->getSpeed();
    keepPitch = clip->getKeepAudioPitch();
    // Duration first again, so the label after the arrow divides the new length by the new speed.
    curveSpeedWidget->setClipDuration(sourceDuration);
    curveSpeedWidget->setClipSpeed(speed);
    // The base page applies its own speed again on its next edit (the pitch
    // button among them): it must hold the speed the curve gave, not one
    // from before it.
    baseSpeedPanel->setClipInfo(sourceDuration, speed, keepPitch);
    emit signalSpeedChange();
}

// Without a clip the edit is dropped before any signal goes out.
void CKSSpeedEditPanel::on_baseSpeedChange(double newSpeed, bool keepAudioPitch)
{
    if (!clip)
        return;
    clip->changeSpeed(newSpeed, keepAudioPitch);
    emit signalSpeedChange();
}

// Reached after the editor has already gone back to its last loaded curve. Loading the preset here
// replaces that and, as the signals are not blocked, applies it to the clip as an edit. With
// currentPreset 0 and no entry for it, that is the flat 1x curve.
void CKSSpeedEditPanel::on_curveReset()
{
    if (!clip)
        return;
    curveSpeedWidget->show();
    curveSpeedWidget->setCurveString(presets.value(currentPreset));
}

void CKSSpeedEditPanel::on_baseResetclicked()
{
    if (clip) {
        // Back to normal speed with the pitch kept; the base page is then given the same two
        // values, so its next edit starts from them.
        clip->changeSpeed(1.0, true);
        readClipTimes();
        baseSpeedPanel->setClipInfo(sourceDuration, 1.0, true);
    }
    // Sent before the step is saved, so directly connected listeners have followed the new speed
    // by the time the undo step is recorded.
    emit signalSpeedChange();
    const QString step = QStringLiteral("speed reset change");
    emit signalSaveCurrentOperator(step);
    // The container records only "speed change" for this panel: the reset
    // records its own step so that its name reaches the undo history.
    CKSEngineManager::getInstance()->saveCurrentOperator(step);
}

// Timeline time goes through the clip's curve to a position in the file, and the trim-in is then
// taken off. A file position of 7000000 with a trim-in of 5000000 gives 2000000; without a clip
// the offset is 0.
int64_t CKSSpeedEditPanel::clipOffsetAtTimelinePos(int64_t time) const
{
    return clip ? clip->getClipPosByTimelinePosCurvesVariableSpeed(time) - clip->getTrimIn() : 0;
}

void CKSSpeedEditPanel::showPlayheadOnCurve()
{
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    const int64_t position = manager->getTimelineCurrentPosition(manager->currentTimeline.data());
    curveSpeedWidget->setCurrentTime(double(clipOffsetAtTimelinePos(position)));
}

// Follows the playhead from outside. Clips at a constant speed are passed over, as
// refreshCurvePage hides the editor for them.
void CKSSpeedEditPanel::updateCurrentTime(int64_t time)
{
    if (clip && clip->isVariableSpeed())
        curveSpeedWidget->setCurrentTime(double(clipOffsetAtTimelinePos(time)));
}

// The reverse of clipOffsetAtTimelinePos: the trim-in is added before the clip maps the position
// back to the timeline. An offset of 2000000 with a trim-in of 5000000 asks for file position
// 7000000. The cast drops any fraction of a microsecond. A seek that returns through
// updateCurrentTime moves the line without emitting, so the two do not chase each other.
void CKSSpeedEditPanel::on_curClipSeekPosChange(double offset)
{
    if (!clip)
        return;
    const int64_t position =
        clip->getTimelinePosByClipPosCurvesVariableSpeed(clip->getTrimIn() + int64_t(offset));
    emit signalTimeLineSeekChange(position);
}

// Fills the map from preset number to curve string. A file that does not open or parse leaves the
// map untouched.
void CKSSpeedEditPanel::loadSpeedPresets()
{
    QFile file(QStringLiteral(":/res/speed.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "speed json file failed!";
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull() || error.error != QJsonParseError::NoError)
        return;
    qDebug() << "speed json parse success!";
    // A missing or wrongly typed "BezierCurve" gives an empty array, so the loop does nothing.
    const QJsonArray curves = document.object().value(QLatin1String("BezierCurve")).toArray();
    for (const QJsonValue& element : curves) {
        const QJsonObject preset = element.toObject();
        const QJsonValue name = preset.value(QLatin1String("name"));
        const QJsonValue curve = preset.value(QLatin1String("speedOriginal"));
        const QJsonValue enumType = preset.value(QLatin1String("enumType"));
        // The number is stored as text, so "3" becomes key 3, the one heroTime looks up. An entry
        // lacking any of the three strings is skipped, and of two with the same number the later
        // one wins.
        if (name.isString() && curve.isString() && enumType.isString())
            presets[enumType.toString().toInt()] = curve.toString();
    }
}

#include "moc_KSSpeedEditPanel.cpp"
