/*
 * Shows one draft as a tile with its cover, name, size and duration, and reports clicks, copies,
 * deletions and renames as signals that carry its list item. The constructor builds the widgets
 * first, and the setters then fill them; a new cover or a resize runs through fitCover, which ends
 * by laying the name out again. The whole name lives in m_name, while the line edit normally holds
 * only an indented, elided form of it. A click on the tile passes from press to release, where a
 * debounce shared by all tiles and the flags for menu, selection and opened state decide whether
 * the draft opens. Once opened, a tile stays closed to further clicks until onBackHome is called.
 */
#include "app/shell/KSListWidgetItemDraft.h"

#include "app/panels/KSTimeText.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/drafts/KSDraftsFolder.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kTileStyle = "QFrame{background-color:rgb(27,27,27);padding-left:2px;"
                               "padding-right:2px;border-radius:4px;}";
// QLabel derives from QFrame, so this selector also reaches the size and time labels, which change
// colour together with the tile.
const char* const kTileHoverStyle = "QFrame{background-color:rgb(37,37,37);padding-left:2px;"
                                    "padding-right:2px;border-radius:4px;}";
constexpr int kPreviewWidth = 156;
// What a line edit keeps free on either side of its text, inside its frame.
constexpr int kLineEditInnerMargin = 2;
constexpr int kPreviewHeight = 160;
// Measured from the latest release on any tile, not from the latest opening.
constexpr qint64 kOpenDebounceMs = 1000;

// The values travel as the data of the menu's actions, and onactionTriggered switches on them, so
// the texts can be translated freely.
enum MoreAction { Rename = 0, Copy = 1, Delete = 2 };

// All tiles share one debounce: a double click anywhere opens one draft once.
QElapsedTimer& lastRelease()
{
    // The timer starts out invalid, which lets the very first release through the debounce.
    static QElapsedTimer timer;
    return timer;
}

// Pads but never cuts: 7 gives "07" and 123 stays "123".
QString draftTwoDigits(int64_t value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

CKSListWidgetItemDraft::CKSListWidgetItemDraft(QListWidgetItem* item, QWidget* parent)
    : CKSBaseItem(parent), m_item(item)
{
    // Must come first: the connections and the event filter below need the widgets it creates.
    buildForm();
    connect(m_btnSelect, &QRadioButton::clicked, this,
            &CKSListWidgetItemDraft::onbtnSelectclicked);
    connect(m_itemName, &QLineEdit::editingFinished, this,
            &CKSListWidgetItemDraft::onitemNameEditFinished);
    // The preview is a child widget with its own enter, leave and release events; the filter lets
    // the tile act on them without a subclass.
    m_widgetPreview->installEventFilter(this);
}

void CKSListWidgetItemDraft::buildForm()
{
    setStyleSheet(kTileStyle);
    auto* main = new QVBoxLayout(this);
    main->setObjectName("mainVBoxLoayout");
    main->setSpacing(8);
    main->setContentsMargins(0, 0, 0, 0);

    m_widgetPreview = new QWidget(this);
    m_widgetPreview->setObjectName("widgetPreview");
    m_widgetPreview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_widgetPreview->setAttribute(Qt::WA_StyledBackground);
    m_widgetPreview->setStyleSheet(
        "QWidget#widgetPreview{background-color:black;border-radius:4px;}");
    auto* preview = new QVBoxLayout(m_widgetPreview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    m_labelPreview = new QLabel(m_widgetPreview);
    m_labelPreview->setObjectName("labelPreview");
    m_labelPreview->setScaledContents(true);
    // Mouse events pass through the cover to the preview beneath it, where the event filter sees
    // the release that toggles the selection.
    m_labelPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_labelPreview->setStyleSheet("QLabel#labelPreview{background-color:black;border-radius:4px;}");
    // Only the top and left spacers are kept as members, because fitCover gives them fixed sizes;
    // the right and bottom ones stay expanding and take up the rest.
    m_spacerTop = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_spacerLeft = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    grid->addItem(m_spacerTop, 0, 1);
    grid->addItem(m_spacerLeft, 1, 0);
    grid->addWidget(m_labelPreview, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    preview->addLayout(grid);
    preview->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 0, 5, 5);
    buttons->addStretch();
    m_btnMore = new QToolButton(m_widgetPreview);
    m_btnMore->setObjectName("btnMore");
    m_btnMore->setFixedSize(16, 16);
    // Both buttons start hidden: this one appears while the pointer is over the preview, the other
    // in select mode.
    m_btnMore->hide();
    m_btnSelect = new QRadioButton(m_widgetPreview);
    m_btnSelect->setObjectName("btnSelect");
    m_btnSelect->setFixedSize(16, 16);
    m_btnSelect->hide();
    buttons->addWidget(m_btnMore);
    buttons->addWidget(m_btnSelect);
    preview->addLayout(buttons);
    main->addWidget(m_widgetPreview);

    auto* info = new QVBoxLayout;
    info->setSpacing(0);
    info->setContentsMargins(0, 0, 0, 0);
    m_itemName = new QLineEdit(this);
    m_itemName->setObjectName("m_itemName");
    m_itemName->setFixedSize(kPreviewWidth, 26);
    // Editable only between the Rename action and the end of that edit.
    m_itemName->setReadOnly(true);
    info->addWidget(m_itemName);
    auto* details = new QHBoxLayout;
    details->setSpacing(1);
    details->setContentsMargins(0, 5, 0, 0);
    m_lbFilesize = new QLabel(this);
    m_lbFilesize->setObjectName("lbFilesize");
    m_lbFilesize->setFixedHeight(14);
    auto* separator = new QFrame(this);
    separator->setObjectName("line");
    separator->setFixedSize(1, 10);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Raised);
    separator->setStyleSheet("border: 1px solid #56565A;");
    m_lbFiletime = new QLabel(this);
    m_lbFiletime->setObjectName("lbFiletime");
    m_lbFiletime->setFixedHeight(14);
    details->addWidget(m_lbFilesize);
    details->addWidget(separator);
    details->addWidget(m_lbFiletime);
    details->addStretch();
    info->addLayout(details);
    main->addLayout(info);

    auto* menu = new QMenu(m_btnMore);
    const std::pair<QString, int> actions[] = {
        {tr("Rename"), Rename}, {tr("Copy"), Copy}, {tr("Delete"), Delete}};
    for (const auto& [text, data] : actions) {
        QAction* action = menu->addAction(text);
        action->setData(data);
        connect(action, &QAction::triggered, this, &CKSListWidgetItemDraft::onactionTriggered);
    }
    m_btnMore->setMenu(menu);
    m_btnMore->setPopupMode(QToolButton::InstantPopup);
}

// Stores the whole name and shows it shortened, with the full text as tooltip. It emits nothing,
// so it also serves to put the display back after a rename that changed nothing.
void CKSListWidgetItemDraft::setName(const QString& name)
{
    m_itemName->setToolTip(name);
    m_name = name;
    // The name is elided to what the field shows, its own margins taken off:
    // a line edit holding more scrolls to its cursor and hides the first letters.
    m_itemName->ensurePolished();
    const QFontMetrics metrics = m_itemName->fontMetrics();
    const QMargins margins = m_itemName->textMargins();
    // The leading space is part of the shown text and is taken off too. With contents 156 wide, no
    // text margins and a space 4 wide, 156 - 2 * 2 - 4 leaves 148 for the name.
    const int room = m_itemName->contentsRect().width() - margins.left() - margins.right() -
                     2 * kLineEditInnerMargin - metrics.horizontalAdvance(QLatin1Char(' '));
    m_itemName->setText(" " + metrics.elidedText(name, Qt::ElideMiddle, room));
    m_itemName->setCursorPosition(0);
}

void CKSListWidgetItemDraft::setFileSize(int64_t bytes)
{
    m_lbFilesize->setText(sizeText(bytes));
}

void CKSListWidgetItemDraft::setDuration(int64_t duration)
{
    // A draft's duration arrives rounded down (a 15 s edit as 14.999 s): the
    // tile shows the seconds the player's clock shows for it.
    m_lbFiletime->setText(durationText(displayedDurationSeconds(duration) * 1000));
}

void CKSListWidgetItemDraft::setCover(const QString& path)
{
    // Covers are frames at the project's resolution and the tile shows them
    // no larger than its preview: read at that size, a home window of many
    // drafts neither holds their full frames nor decodes them whole. The
    // preview's size counts in device pixels, lest covers blur on dense
    // screens. A cover that is no regular file is shown as none, unopened.
    QImage cover;
    if (!KSNamesSpecialFile(path)) {
        QImageReader reader(path);
        // The size is invalid (-1 x -1) when the reader cannot tell it; the test below then fails
        // and no scaling is requested.
        const QSize size = reader.size();
        const QSize preview = QSize(kPreviewWidth, kPreviewHeight) * qApp->devicePixelRatio();
        // Smaller covers are read as they are. At a pixel ratio of 2 the preview counts as 312 x
        // 320, so a 1280 x 720 cover is read at 312 x 175.
        if (size.width() > preview.width() || size.height() > preview.height())
            reader.setScaledSize(size.scaled(preview, Qt::KeepAspectRatio));
        cover = reader.read();
    }
    // A failed read leaves a null pixmap, for which fitCover skips the sizing and only refreshes
    // the name.
    m_cover = QPixmap::fromImage(cover);
    fitCover();
}

void CKSListWidgetItemDraft::setSelectState(bool on)
{
    m_selectMode = on;
    m_btnSelect->setVisible(on);
    if (on)
        m_btnMore->hide();
    if (!on) {
        // The radio button is the only one under its parent, so auto-exclusion does not stop it
        // from being unchecked, and tiles do not uncheck each other. setChecked emits no clicked
        // signal, hence the list item is deselected separately.
        m_btnSelect->setChecked(false);
        if (m_item)
            m_item->setSelected(false);
    }
}

bool CKSListWidgetItemDraft::isChecked() const
{
    return m_btnSelect->isChecked();
}

// Leaves out leading zero fields, though a time under a minute keeps "00:". 3725000 gives
// "01:02:05", 65000 gives "01:05", 15000 gives "00:15" and 900 gives "0.00s". Whole days are
// dropped by the remainder, so 25 hours read "01:00:00".
QString CKSListWidgetItemDraft::durationText(int64_t milliseconds)
{
    const int64_t rest = milliseconds % 86400000;
    const QString hours = draftTwoDigits(rest / 3600000);
    const QString minutes = draftTwoDigits(rest % 3600000 / 60000);
    const QString seconds = draftTwoDigits(rest % 60000 / 1000);
    if (hours != "00")
        return hours + ":" + minutes + ":" + seconds;
    if (minutes != "00")
        return minutes + ":" + seconds;
    if (seconds != "00")
        return "00:" + seconds;
    return "0.00s";
}

// Divides by 1024 until the value is below it or the last unit is reached. 1300000 bytes become
// 1269.53 KB, then 1.2397 MB, shown as "1.23MB"; 1536 gives "1.5KB" and 0 gives "0B".
QString CKSListWidgetItemDraft::sizeText(int64_t bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    // Two decimals rounded down, so that the text never claims more than
    // there is; 'g' drops trailing zeros.
    const double shown = std::floor(value * 100 + 1e-9) / 100;
    return QString::number(shown, 'g', 15) + units[unit];
}

// Keeps the list item's selection equal to the button's state after a click, including the click
// that eventFilter makes.
void CKSListWidgetItemDraft::onbtnSelectclicked(bool checked)
{
    if (m_item)
        m_item->setSelected(checked);
}

void CKSListWidgetItemDraft::onactionTriggered()
{
    qDebug() << "more menu triggered";
    // Set for every action, before it is handled; the next press or release on the tile clears it.
    m_menuTriggered = true;
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    switch (action->data().toInt()) {
    case Rename:
        m_renaming = true;
        m_itemName->setReadOnly(false);
        // The field shows the name indented and elided: the rename starts
        // from the whole name, or an edit would store the ellipsis.
        m_itemName->setText(m_name);
        m_textBeforeRename = m_name;
        m_itemName->setFocus();
        // Runs once control is back in the event loop, after the menu's own handling and the focus
        // change, so that these do not undo the selection.
        QTimer::singleShot(0, m_itemName, &QLineEdit::selectAll);
        break;
    case Copy:
        // The tile copies and deletes nothing itself; the receiver of the signal does the work.
        emit itemCopyClicked(m_item, m_index);
        break;
    case Delete:
        emit itemDeleteClicked(m_item, m_index);
        break;
    default:
        break;
    }
}

void CKSListWidgetItemDraft::onitemNameEditFinished()
{
    // A line edit reports the end of editing on Return and again when it loses focus. The flag
    // lets only the first report of a rename through, and it is cleared before the reminder
    // appears, which may itself take the focus.
    if (!m_renaming)
        return;
    m_renaming = false;
    m_itemName->setReadOnly(true);
    const QString text = m_itemName->text();
    if (text.isEmpty()) {
        (new CKSReminderWidget(tr("The name cannot be empty!"), this))->showReminder();
        // Brings back the previous name in its elided form.
        setName(m_name);
        return;
    }
    if (text == m_textBeforeRename) {
        setName(m_name);
        return;
    }
    // Stored before the signal, so that a receiver causing a new layout of the tile gets the new
    // name.
    m_name = text;
    emit itemNameChanged(m_item, text);
    setName(text);
}

void CKSListWidgetItemDraft::onBackHome()
{
    qDebug() << "back home to draft item";
    m_opened = false;
}

// Shows the menu button on hover outside select mode and toggles the selection in it. Events are
// only observed here and go on to the base class.
bool CKSListWidgetItemDraft::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widgetPreview) {
        if (event->type() == QEvent::Enter && !m_selectMode)
            m_btnMore->show();
        else if (event->type() == QEvent::Leave && !m_selectMode)
            m_btnMore->hide();
        else if (event->type() == QEvent::MouseButtonRelease && m_selectMode)
            m_btnSelect->click();
    }
    return CKSBaseItem::eventFilter(watched, event);
}

void CKSListWidgetItemDraft::mousePressEvent(QMouseEvent*)
{
    // The flag keeps the release of the click that chose a menu action from
    // opening the draft. That click began on the menu; a click that begins
    // on the tile is the user's next one and opens it.
    m_menuTriggered = false;
}

// A double click has no action of its own; its second release still reaches mouseReleaseEvent,
// where the debounce drops it if it comes within a second.
void CKSListWidgetItemDraft::mouseDoubleClickEvent(QMouseEvent*) {}

void CKSListWidgetItemDraft::mouseReleaseEvent(QMouseEvent* event)
{
    QElapsedTimer& last = lastRelease();
    const bool debounced = last.isValid() && last.elapsed() < kOpenDebounceMs;
    // Restarted even by a release that is dropped, so quick clicks keep extending the wait: of
    // releases at 0, 800 and 1600 ms only the first counts.
    last.start();
    if (debounced)
        return;
    qDebug().noquote() << "item " + QString::number(m_index) + " released";
    // In select mode the button is visible, so a click there selects without opening the draft.
    if (event->button() == Qt::LeftButton && !m_menuTriggered && !m_opened &&
        !m_btnSelect->isVisible()) {
        emit itemClicked(m_item, m_index);
        qDebug() << "draft item clicked";
        m_opened = true;
    }
    m_menuTriggered = false;
}

void CKSListWidgetItemDraft::enterEvent(QEvent*)
{
    setStyleSheet(kTileHoverStyle);
}

void CKSListWidgetItemDraft::leaveEvent(QEvent*)
{
    setStyleSheet(kTileStyle);
}

void CKSListWidgetItemDraft::resizeEvent(QResizeEvent* event)
{
    CKSBaseItem::resizeEvent(event);
    // The name's elision depends on the width as well, and fitCover renews it.
    fitCover();
}

// Sizes the label to the cover's shape: a landscape cover takes the preview's full width, others
// its full height. In the 156 x 160 preview a 1280 x 720 cover gets 156 x 87 with 36 above it, and
// a 720 x 1280 cover gets 90 x 160 with 33 to its left.
void CKSListWidgetItemDraft::fitCover()
{
    if (!m_cover.isNull()) {
        const QSize previewSize = m_widgetPreview->size();
        QSize labelSize;
        if (m_cover.width() > m_cover.height()) {
            const float ratio = float(double(m_cover.height()) / m_cover.width());
            labelSize = QSize(previewSize.width(), int(ratio * float(previewSize.width())));
        } else {
            const float ratio = float(double(m_cover.width()) / m_cover.height());
            labelSize = QSize(int(ratio * float(previewSize.height())), previewSize.height());
        }
        m_labelPreview->setFixedSize(labelSize);
        // Half the free space above and to the left keeps the label centred.
        m_spacerTop->changeSize(20, (previewSize.height() - labelSize.height()) / 2,
                                QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_spacerLeft->changeSize((previewSize.width() - labelSize.width()) / 2, 20,
                                 QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_labelPreview->setPixmap(
            m_cover.scaled(labelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_labelPreview->setAlignment(Qt::AlignCenter);
    }
    // Outside the condition, so that a tile without a cover has its name fitted too.
    setName(m_name);
}

#include "moc_KSListWidgetItemDraft.cpp"
