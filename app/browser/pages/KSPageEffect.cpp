/*
 * Shows online materials by category, with a button and a list for each category present. Buttons,
 * stack pages and, in scroll mode, strip items share one index, so whatever adds or removes a
 * category must change them together. The right arrow deletes the front category and the left
 * arrow builds it anew, each then clicking the new front button, which selects its list and
 * requests its first page. Resizing recomputes how many tabs fit and whether the right arrow
 * shows. The wheel clicks the same arrows, at a pace shared by all pages of this class.
 */
#include "app/browser/pages/KSPageEffect.h"

#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDebug>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QWheelEvent>

#include <optional>

namespace {

constexpr int kTabWidth = 80;
constexpr QSize kTabSize(kTabWidth, 40);
constexpr QSize kArrowSize(22, 40);
constexpr int64_t kWheelPaceMs = 500;

struct SCategoryEntry {
    int id;
    const char* label;
    SKSMaterialCategory category;
};

// The id is the key, not the label: 2 and 17 are both "Common" but lead to different materials.
// Labels are only marked for translation here; categoryLabel translates them at run time, in the
// same CKSPageEffect context.
const SCategoryEntry kCategories[] = {
    {1, QT_TRANSLATE_NOOP("CKSPageEffect", "LUT"), {2, 1, 1}},
    {2, QT_TRANSLATE_NOOP("CKSPageEffect", "Common"), {2, 1, 2}},
    {3, QT_TRANSLATE_NOOP("CKSPageEffect", "Basics"), {2, 2, 1}},
    {4, QT_TRANSLATE_NOOP("CKSPageEffect", "Atmosphere"), {2, 2, 2}},
    {5, QT_TRANSLATE_NOOP("CKSPageEffect", "Bling"), {2, 2, 3}},
    {6, QT_TRANSLATE_NOOP("CKSPageEffect", "Dynamic"), {2, 2, 4}},
    {7, QT_TRANSLATE_NOOP("CKSPageEffect", "Nature"), {2, 2, 5}},
    {8, QT_TRANSLATE_NOOP("CKSPageEffect", "Shadow"), {2, 2, 6}},
    {9, QT_TRANSLATE_NOOP("CKSPageEffect", "Retro"), {2, 2, 7}},
    {10, QT_TRANSLATE_NOOP("CKSPageEffect", "Split screen"), {2, 2, 8}},
    {11, QT_TRANSLATE_NOOP("CKSPageEffect", "Frame"), {2, 2, 9}},
    {12, QT_TRANSLATE_NOOP("CKSPageEffect", "Cartoon"), {2, 2, 10}},
    {13, QT_TRANSLATE_NOOP("CKSPageEffect", "Texture"), {2, 2, 11}},
    {14, QT_TRANSLATE_NOOP("CKSPageEffect", "2D"), {5, 1, 0}},
    {15, QT_TRANSLATE_NOOP("CKSPageEffect", "3D"), {5, 2, 0}},
    {16, QT_TRANSLATE_NOOP("CKSPageEffect", "All"), {4, 0, 0}},
    {17, QT_TRANSLATE_NOOP("CKSPageEffect", "Common"), {4, 1, 0}},
    {18, QT_TRANSLATE_NOOP("CKSPageEffect", "Voiced"), {4, 2, 0}},
};

const SCategoryEntry* findCategory(int id)
{
    for (const SCategoryEntry& entry : kCategories) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// The sticker categories show their tiles without names.
bool showsNames(int id)
{
    return id != 17 && id != 18;
}

// Held in a function-local static and returned by reference, so that setWheelClock can replace it
// for all pages.
CKSPageEffect::Clock& wheelClock()
{
    static CKSPageEffect::Clock clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return clock;
}

// One pace for the wheel of every effect page; unset until the first event.
std::optional<int64_t>& lastHonouredWheel()
{
    static std::optional<int64_t> last;
    return last;
}

} // namespace

QString CKSPageEffect::categoryLabel(int id)
{
    const SCategoryEntry* entry = findCategory(id);
    return entry ? tr(entry->label) : QString();
}

SKSMaterialCategory CKSPageEffect::materialCategory(int id)
{
    const SCategoryEntry* entry = findCategory(id);
    return entry ? entry->category : SKSMaterialCategory{};
}

CKSPageEffect::Clock CKSPageEffect::setWheelClock(Clock clock)
{
    Clock previous = wheelClock();
    wheelClock() = std::move(clock);
    // A time taken from the old clock means nothing to the new one, so the pace starts over with
    // the next wheel event.
    lastHonouredWheel().reset();
    return previous;
}

CKSPageEffect::CKSPageEffect(const QList<int>& categories, int controlWidth, bool scrollMode,
                             QWidget* parent)
    : CKSBasePagePanel(parent, controlWidth), categories(categories), scrollMode(scrollMode)
{
    stack = new QStackedWidget(subContainer());
    auto* stackRow = new QHBoxLayout(subContainer());
    stackRow->setContentsMargins(0, 0, 0, 0);
    stackRow->addWidget(stack);
    row = new QHBoxLayout(navigationWidget());
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    group = new QButtonGroup(this);
    group->setExclusive(true);

    if (scrollMode) {
        tabStrip = new QListWidget(navigationWidget());
        tabStrip->setObjectName("tabStrip");
        tabStrip->setViewMode(QListView::IconMode);
        tabStrip->setFlow(QListView::LeftToRight);
        tabStrip->setResizeMode(QListView::Adjust);
        tabStrip->setMovement(QListView::Static);
        tabStrip->setWrapping(false);
        tabStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tabStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row->addWidget(tabStrip);
    }
    for (int id : categories)
        addCategory(id, false);
    if (scrollMode) {
        // The arrow is needed once the tabs are wider than the row: ten categories take 800, so a
        // control width of 480 gets one and 800 does not.
        const int total = categories.size() * kTabWidth;
        qDebug() << "control width:" << getControlWidth();
        qDebug() << "total items:" << categories.size() << "total width:" << total
                 << "current width:" << getControlWidth();
        if (getControlWidth() < total && !nextButton)
            createNextButton();
    } else {
        row->addStretch();
    }
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSPageEffect::on_btnClicked);
    // Must follow the connect above, or the first list would not be selected through
    // on_btnClicked. That slot ignores what loadFirstPage returns; the ensureLoaded call below
    // records it.
    if (!buttons.isEmpty())
        buttons.first()->click();
    ensureLoaded();
    setAcceptDrops(true);
}

void CKSPageEffect::addCategory(int id, bool atFront)
{
    // The style depends on the full category list, not on the tabs now in the row, so it stays the
    // same while scrolling.
    QPushButton* button =
        makePageTabButton(categoryLabel(id),
                          categories.size() < 2 ? "btn_checkedonly" : "btn_checkable",
                          navigationWidget());
    group->addButton(button);
    if (tabStrip) {
        auto* item = new QListWidgetItem;
        item->setSizeHint(kTabSize);
        tabStrip->insertItem(atFront ? 0 : tabStrip->count(), item);
        tabStrip->setItemWidget(item, button);
    } else {
        row->addWidget(button);
    }
    auto* list = new CKSEffectListWidget(materialCategory(id), stack, showsNames(id), false);
    connect(list, &CKSEffectListWidget::signalAssetAdd, this, &CKSPageEffect::signalAssetAdd);
    connect(list, &CKSEffectListWidget::signalPreview, this, &CKSPageEffect::signalPreview);
    if (atFront) {
        buttons.prepend(button);
        stack->insertWidget(0, list);
    } else {
        buttons.append(button);
        stack->addWidget(list);
    }
}

void CKSPageEffect::ensureLoaded()
{
    // One flag serves the whole page, and it is set by whichever list is current here. The other
    // lists make their request in on_btnClicked.
    if (!loaded && stack->count() > 0)
        loaded = listAt(stack->currentIndex())->loadFirstPage();
}

CKSEffectListWidget* CKSPageEffect::listAt(int index) const
{
    return qobject_cast<CKSEffectListWidget*>(stack->widget(index));
}

QList<QListWidget*> CKSPageEffect::listWidgets()
{
    QList<QListWidget*> grids;
    for (int index = 0; index < stack->count(); ++index)
        grids.append(listAt(index)->listWidget());
    return grids;
}

void CKSPageEffect::updatePreviewProgress(int64_t position, int64_t length)
{
    // An empty stack has current index -1, for which listAt returns null.
    if (stack->count() == 0)
        return;
    if (CKSIconItem* tile = currentTileOf(listAt(stack->currentIndex())->listWidget()))
        tile->setPreviewProgress(position, length);
}

// An exact multiple of the tab width counts one tab less: 410 gives 5, but 400 gives 5 - 1 = 4. A
// width of 0 gives -1.
int CKSPageEffect::visibleCount(int width)
{
    return width / kTabWidth - (width % kTabWidth == 0 ? 1 : 0);
}

int CKSPageEffect::visibleTabCount() const
{
    return visibleCount(getControlWidth());
}

void CKSPageEffect::on_btnClicked(QAbstractButton* btn)
{
    const int index = buttons.indexOf(static_cast<QPushButton*>(btn));
    if (index < 0)
        return;
    stack->setCurrentIndex(index);
    listAt(index)->loadFirstPage();
}

QPushButton* CKSPageEffect::makeArrowButton(const char* objectName)
{
    auto* button = new QPushButton(this);
    button->setFixedSize(kArrowSize);
    button->setObjectName(objectName);
    return button;
}

void CKSPageEffect::createNextButton()
{
    nextButton = makeArrowButton("nextButton");
    // Goes to the end of the row, so the strip must already be in the layout. Once created, the
    // arrow is only shown or hidden.
    row->addWidget(nextButton);
    connect(nextButton, &QPushButton::clicked, this, &CKSPageEffect::on_btnRightExtendClicked);
}

void CKSPageEffect::createPreviousButton()
{
    prevButton = makeArrowButton("prevButton");
    row->insertWidget(0, prevButton);
    connect(prevButton, &QPushButton::clicked, this, &CKSPageEffect::on_btnLeftExtendClicked);
}

// Scrolls by one category by destroying the front tab with its list. With 10 categories and 5
// visible, the fifth click finds lastIndex at 4, so end is 5 + 4 = 9, which reaches n - 1 and
// hides the arrow; five tabs remain.
void CKSPageEffect::on_btnRightExtendClicked()
{
    auto* arrow = qobject_cast<QPushButton*>(sender());
    if (!arrow)
        return;
    const int n = categories.size();
    const int visible = visibleTabCount();
    if (lastIndex >= n - 1 || visible >= n - 1 || firstIndex < 0 || !tabStrip)
        return;
    int end = visible;
    QListWidgetItem* first = tabStrip->item(0);
    if (auto* button = first ? qobject_cast<QPushButton*>(tabStrip->itemWidget(first)) : nullptr) {
        // Page 0 belongs to the same category as strip item 0. Both go, along with the entries in
        // group and buttons, so that the indexes stay aligned.
        QWidget* list = stack->widget(0);
        stack->removeWidget(list);
        delete list;
        group->removeButton(button);
        buttons.removeOne(button);
        delete tabStrip->takeItem(0);
        delete button;
        // Uses lastIndex from before the increment below; swapping the two would end the scrolling
        // one tab early.
        end += lastIndex;
        ++firstIndex;
        ++lastIndex;
    }
    if (!prevButton)
        createPreviousButton();
    prevButton->show();
    rightEnd = end >= n - 1;
    if (rightEnd)
        arrow->hide();
    // The deleted list may have been the one on show, so the new front tab is selected.
    if (!buttons.isEmpty())
        buttons.first()->click();
}

void CKSPageEffect::on_btnLeftExtendClicked()
{
    auto* arrow = qobject_cast<QPushButton*>(sender());
    if (!arrow)
        return;
    const int n = categories.size();
    qDebug() << "totalSize:" << n << "prevIndex:" << firstIndex;
    // value() returns 0 for an index out of range, and no entry in kCategories has the id 0.
    if (firstIndex < 1 || categories.value(firstIndex - 1) == 0)
        return;
    // Computed before lastIndex drops. With 10 categories, 5 visible and 5 scrolled out, 10 < 10
    // is false, so the right arrow comes back.
    rightEnd = n < visibleTabCount() + lastIndex;
    if (tabStrip) {
        // The list was deleted when its tab scrolled out, so this is a new one; the click at the
        // end requests its first page.
        addCategory(categories.value(firstIndex - 1), true);
        --firstIndex;
        --lastIndex;
    }
    if (!nextButton)
        createNextButton();
    else if (!rightEnd)
        nextButton->show();
    if (firstIndex == 0)
        arrow->hide();
    if (!buttons.isEmpty())
        buttons.first()->click();
}

void CKSPageEffect::resizeEvent(QResizeEvent* event)
{
    CKSBasePagePanel::resizeEvent(event);
    if (!scrollMode)
        return;
    // An arrow takes its 22 off as soon as it exists, even while hidden: a row of 500 with both
    // created leaves 456, room for 5 tabs.
    const int width = navigationWidget()->width() - (prevButton ? kArrowSize.width() : 0) -
                      (nextButton ? kArrowSize.width() : 0);
    setControlWidth(width);
    const int n = categories.size();
    qDebug() << "resize width:" << width << "total size:" << n << "lastIndex:" << lastIndex;
    rightEnd = n - 1 < visibleCount(width) + lastIndex;
    // The first test covers the exact fit. Five tabs in 400 all fit, yet visibleCount gives 4 and
    // rightEnd is false; 5 == 400 / 80 keeps the arrow away.
    if (n != width / kTabWidth && !rightEnd) {
        if (!nextButton)
            createNextButton();
        nextButton->show();
    } else if (nextButton) {
        nextButton->hide();
    }
}

void CKSPageEffect::wheelEvent(QWheelEvent* event)
{
    const int64_t now = wheelClock()();
    std::optional<int64_t>& last = lastHonouredWheel();
    if (!last)
        last = now; // the first event only starts the pace
    // The first event always ends here, its difference being 0. With events at 1000, 1300 and
    // 1500, only the last scrolls, because an ignored event does not move the reference time.
    if (now - *last < kWheelPaceMs) {
        event->ignore();
        return;
    }
    last = now;
    // Wheel up scrolls left, anything else right. The event is accepted and the pace restarts even
    // when that arrow is missing or hidden.
    QPushButton* arrow = event->angleDelta().y() > 0 ? prevButton : nextButton;
    if (arrow && arrow->isVisible())
        arrow->click();
    event->accept();
}

void CKSPageEffect::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

#include "moc_KSPageEffect.cpp"
