#include "app/browser/KSBrowserPanel.h"

#include "app/browser/KSBaseItem.h"
#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/pages/KSPageAdjust.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/browser/pages/KSPageAudio.h"
#include "app/browser/pages/KSPageCaption.h"
#include "app/browser/pages/KSPageEffect.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleColumnWidth = 110;
constexpr int kTransitionClipWidget = 3;

struct STabLook {
    const char* name;
    const char* icon;
};

// Indexed by CKSBrowserPanel::Tab.
const STabLook kTabLooks[] = {
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Asset"), "btn_asset"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Caption"), "btn_caption"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Sticker"), "btn_sticker"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Effect"), "btn_effect"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Transition"), "btn_trans"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Filter"), "btn_filter"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Adjust"), "btn_adjust"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "Audio"), "btn_audio"},
    {QT_TRANSLATE_NOOP("CKSBrowserPanel", "CaptionCompound"), "btn_captionmodel"},
};

// The order of the buttons in the column.
const CKSBrowserPanel::Tab kColumnOrder[] = {
    CKSBrowserPanel::TabAsset,  CKSBrowserPanel::TabAudio,  CKSBrowserPanel::TabCaption,
    CKSBrowserPanel::TabSticker, CKSBrowserPanel::TabFilter, CKSBrowserPanel::TabEffect,
    CKSBrowserPanel::TabTransition, CKSBrowserPanel::TabAdjust,
};

QIcon tabIcon(CKSBrowserPanel::Tab tab, bool checked)
{
    return QIcon(QString(":/res/images/browser/%1%2.png")
                     .arg(kTabLooks[tab].icon, checked ? "_checked" : ""));
}

} // namespace

CKSBrowserPanel::CKSBrowserPanel(QWidget* parent) : CKSBasePanel(parent)
{
    if (objectName().isEmpty())
        setObjectName("CKSBrowserPanel");
    resize(530, 390);
    setWindowTitle(tr("Frame"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTitleColumn());
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stackedWidget");
    m_stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_stack);

    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSBrowserPanel::on_btnClicked);
    m_buttons[TabAsset]->click();
    connect(m_stack, &QStackedWidget::currentChanged, this, &CKSBrowserPanel::onCurrentTabChanged);
    createPage(TabAudio);
}

CKSBrowserPanel::~CKSBrowserPanel() = default;

QWidget* CKSBrowserPanel::buildTitleColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName("widget_title");
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->setMinimumSize(kTitleColumnWidth, 0);
    column->setMaximumSize(kTitleColumnWidth, QWIDGETSIZE_MAX);
    QFont font = column->font();
    font.setPointSize(12);
    column->setFont(font);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 6, 0, 49);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->setContentsMargins(0, 0, 0, 0);
    logoColumn->addSpacerItem(new QSpacerItem(7, 7, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* logo = new QLabel(column);
    logo->setMinimumSize(78, 43);
    logo->setStyleSheet("QLabel{ border-image: url(:/res/images/browser/logo_version.png);}");
    logoColumn->addWidget(logo, 0, Qt::AlignCenter);
    layout->addLayout(logoColumn);
    layout->addSpacerItem(new QSpacerItem(7, 7, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addSpacing(10);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int tab = 0; tab < TabCount; ++tab) {
        m_buttons[tab] = createTabButton(tr(kTabLooks[tab].name));
        m_buttons[tab]->setParent(column);
    }
    for (Tab tab : kColumnOrder)
        layout->addWidget(m_buttons[tab]);
    // Its page serves the click handler; the column offers no such tab.
    m_buttons[TabCaptionCompound]->hide();
    layout->addStretch();
    return column;
}

QToolButton* CKSBrowserPanel::createTabButton(const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName("browserPanelToolButton");
    button->setText("  " + name);
    button->setToolTip(name);
    button->setFixedSize(kTitleColumnWidth, 40);
    button->setIconSize(QSize(37, 37));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyleSheet("QPushButton{ margin: 0px; }");
    m_group->addButton(button);
    return button;
}

void CKSBrowserPanel::on_btnClicked(QAbstractButton* btn)
{
    for (int index = 0; index < TabCount; ++index) {
        const auto tab = Tab(index);
        if (btn != m_buttons[tab]) {
            m_buttons[tab]->setIcon(tabIcon(tab, false));
            // Leaving the Audio tab ends its music preview.
            if (tab == TabAudio && musicPreviewPanel())
                musicPreviewPanel()->on_btn_close_clicked();
            continue;
        }
        m_buttons[tab]->setIcon(tabIcon(tab, true));
        CKSBasePagePanel* shown = m_pages[tab] ? m_pages[tab] : createPage(tab);
        // Shown first: a list tells of a first page it cannot have only while
        // it is on screen.
        m_stack->setCurrentWidget(shown);
        if (auto* caption = qobject_cast<CKSPageCaption*>(shown))
            caption->ensureLoaded();
        else if (auto* effects = qobject_cast<CKSPageEffect*>(shown))
            effects->ensureLoaded();
        else if (auto* compound = qobject_cast<CKSPageCaptionCompound*>(shown))
            compound->ensureLoaded();
    }
}

CKSBasePagePanel* CKSBrowserPanel::createPage(Tab tab)
{
    CKSBasePagePanel* created = nullptr;
    switch (tab) {
    case TabAsset:
        created = createAssetPage();
        break;
    case TabCaption:
        created = createCaptionPage();
        break;
    case TabSticker:
        created = createEffectPage({17, 18}, false);
        break;
    case TabEffect:
        created = createEffectPage({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, true);
        break;
    case TabTransition:
        created = createEffectPage({14, 15}, false);
        break;
    case TabFilter:
        created = createEffectPage({1, 2}, false);
        break;
    case TabAdjust:
        created = createAdjustPage();
        break;
    case TabAudio:
        created = createAudioPage();
        break;
    case TabCaptionCompound:
        created = createCaptionCompoundPage();
        break;
    case TabCount:
        return nullptr;
    }
    m_pages[tab] = created;
    m_stack->addWidget(created);
    return created;
}

CKSPageAsset* CKSBrowserPanel::createAssetPage()
{
    m_pageAsset = new CKSPageAsset(m_stack);
    connect(m_pageAsset, &CKSPageAsset::assetPreview, this, &CKSBrowserPanel::assetPreview);
    connect(m_pageAsset, &CKSPageAsset::noItemSelected, this, &CKSBrowserPanel::noItemSelected);
    connect(m_pageAsset, &CKSPageAsset::assetAdd, this, &CKSBrowserPanel::signalAddItem);
    connect(m_pageAsset, &CKSPageAsset::reloadAsset, this,
            [this](const SKSAssetItemInfo* info, const QString& srcPath) {
                SKSAssetItemInfo record = *info;
                emit reloadAsset(&record, srcPath);
            });
    if (auto* list = qobject_cast<CKSListWidget*>(m_pageAsset->currentListWidget()))
        connect(list, &CKSListWidget::clipAddCancel, this, &CKSBrowserPanel::clipAddCancel);
    m_controlWidth = m_pageAsset->navigationWidget()->width();
    qDebug() << "control width:" << m_controlWidth;
    return m_pageAsset;
}

CKSPageAudio* CKSBrowserPanel::createAudioPage()
{
    m_pageAudio = new CKSPageAudio(m_stack);
    connect(m_pageAudio, &CKSPageAudio::signalAssetAdd, this, &CKSBrowserPanel::signalAddItem);
    connect(m_pageAudio->tileListWidget(), &CKSListWidget::clipAddCancel, this,
            &CKSBrowserPanel::clipAddCancel);
    return m_pageAudio;
}

CKSPageCaption* CKSBrowserPanel::createCaptionPage()
{
    m_pageCaption = new CKSPageCaption(m_stack);
    relayCancelToTimeline(m_pageCaption);
    relayCancelToTimeline(QList<QListWidget*>{m_pageCaption->currentListWidget()});
    connect(m_pageCaption, &CKSPageCaption::signalAssetAdd, this, &CKSBrowserPanel::signalAddItem);
    connect(m_pageCaption, &CKSPageCaption::signalPreview, this, &CKSBrowserPanel::signalPreview);
    if (m_timeline)
        connect(m_pageCaption, &CKSPageCaption::signalIdentifyCaption, m_timeline,
                &CKSTimeLineWidget::onIdentifyCaption);
    return m_pageCaption;
}

CKSPageCaptionCompound* CKSBrowserPanel::createCaptionCompoundPage()
{
    auto* compound = new CKSPageCaptionCompound(m_stack);
    relayCancelToTimeline(QList<QListWidget*>{compound->currentListWidget()});
    connect(compound, &CKSPageCaptionCompound::signalAssetAdd, this,
            &CKSBrowserPanel::signalAddItem);
    connect(compound, &CKSPageCaptionCompound::signalPreview, this,
            &CKSBrowserPanel::signalPreview);
    return compound;
}

CKSPageEffect* CKSBrowserPanel::createEffectPage(const QList<int>& categories, bool scrollMode)
{
    auto* effects = new CKSPageEffect(categories, m_controlWidth, scrollMode, m_stack);
    connect(effects, &CKSPageEffect::signalAssetAdd, this, &CKSBrowserPanel::signalAddItem);
    connect(effects, &CKSPageEffect::signalPreview, this, &CKSBrowserPanel::signalPreview);
    relayCancelToTimeline(effects->listWidgets());
    return effects;
}

CKSPageAdjust* CKSBrowserPanel::createAdjustPage()
{
    auto* adjust = new CKSPageAdjust(m_stack);
    relayCancelToTimeline(adjust);
    connect(adjust, &CKSPageAdjust::signalAddAdjust, this, &CKSBrowserPanel::signalAddItem);
    return adjust;
}

void CKSBrowserPanel::relayCancelToTimeline(QObject* sender)
{
    if (m_timeline)
        connect(sender, SIGNAL(clipAddCancel(KSItemType)), m_timeline,
                SLOT(onClipAddCancel(KSItemType)));
}

void CKSBrowserPanel::relayCancelToTimeline(const QList<QListWidget*>& lists)
{
    for (QListWidget* list : lists)
        relayCancelToTimeline(list);
}

void CKSBrowserPanel::onCurrentTabChanged(int)
{
    deselectCurrentPage();
    emit browserTabChanged();
}

void CKSBrowserPanel::clearPageSelection()
{
    deselectCurrentPage();
}

void CKSBrowserPanel::deselectCurrentPage()
{
    auto* current = qobject_cast<CKSBasePagePanel*>(m_stack->currentWidget());
    if (!current)
        return;
    QList<QListWidget*> lists = current->listWidgets();
    if (QListWidget* list = current->currentListWidget())
        lists.append(list);
    if (current == m_pageCaption)
        m_pageCaption->deselectDefaultCaption();
    for (QListWidget* list : qAsConst(lists)) {
        for (int row = 0; row < list->count(); ++row) {
            if (auto* tile = qobject_cast<CKSBaseItem*>(list->itemWidget(list->item(row))))
                tile->setSelected(false);
        }
        list->clearSelection();
    }
}

void CKSBrowserPanel::importMedia()
{
    m_pageAsset->on_assetImport();
    m_stack->setCurrentWidget(m_pageAsset);
}

void CKSBrowserPanel::previewProgress(int64_t position, int64_t length)
{
    static const Tab previewing[] = {TabAsset,  TabCaption,    TabSticker,
                                     TabEffect, TabTransition, TabFilter};
    for (Tab tab : previewing) {
        if (m_pages[tab] && m_stack->currentWidget() == m_pages[tab])
            m_pages[tab]->updatePreviewProgress(position, length);
    }
}

QStringList CKSBrowserPanel::mediaPathList() const
{
    return m_pageAsset->assetPaths();
}

QStringList CKSBrowserPanel::audioPathList() const
{
    return m_pageAudio->audioPaths();
}

void CKSBrowserPanel::loadPathLists(const QStringList& mediaPaths, const QStringList& audioPaths)
{
    m_pageAsset->loadAssetPaths(mediaPaths);
    m_pageAudio->loadAudioPaths(audioPaths);
}

CKSMusicPreviewPanel* CKSBrowserPanel::musicPreviewPanel() const
{
    return m_pageAudio ? m_pageAudio->previewPanel() : nullptr;
}

void CKSBrowserPanel::on_ClipClickedbyTimeline(CKSClipWidget* clipWidget)
{
    if (clipWidget && clipWidget->getClipWidgetType() == kTransitionClipWidget)
        m_buttons[TabTransition]->click();
}

void CKSBrowserPanel::on_AssetRefCountChanged(const QStringList& paths, bool added)
{
    m_pageAsset->refreshUseCounts(paths, added);
}

void CKSBrowserPanel::on_ClearAssetRef()
{
    m_pageAsset->clearUseCounts();
}

#include "moc_KSBrowserPanel.cpp"
