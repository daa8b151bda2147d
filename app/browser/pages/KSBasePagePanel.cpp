/*
 * Builds the frame shared by the browser pages and holds helpers they use for tile grids, tab
 * buttons and downloaded archives. The constructor stacks a navigation row above a sub-container,
 * and pages fill both through the accessors. The virtual methods have neutral defaults, so a page
 * overrides just those that apply to it. Extraction is independent of the widgets: ExtractAssetBag
 * lists an archive, has isSafeEntry judge the entries, and writes only after the last one has
 * passed.
 */
#include "app/browser/pages/KSBasePagePanel.h"

#include "app/browser/tiles/KSIconItem.h"

#include <JlCompress.h>
#include <quazip.h>
#include <quazipfileinfo.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// Holds plain pointers: the widgets and the layout belong to the page through Qt's parent
// relation, so deleting this struct in the destructor does not delete them.
struct CKSBasePagePanel::SLayout {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* navigation = nullptr;
    QWidget* subContainer = nullptr;
};

CKSBasePagePanel::CKSBasePagePanel(QWidget* parent, int controlWidth)
    : QFrame(parent), controlWidth(controlWidth), ui(new SLayout)
{
    if (objectName().isEmpty())
        setObjectName("CKSBasePagePanel");
    resize(400, 300);
    setWindowTitle(tr("Frame"));

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName("verticalLayout");
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);

    ui->navigation = new QWidget(this);
    ui->navigation->setObjectName("widget_navigation");
    ui->navigation->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ui->navigation->setMinimumSize(0, 40);
    // Equal minimum and maximum heights fix the row at 40, the height of the buttons from
    // makePageTabButton; 16777215 is Qt's largest widget size and leaves the width free.
    ui->navigation->setMaximumSize(16777215, 40);
    QFont font;
    font.setPixelSize(12);
    ui->navigation->setFont(font);
    ui->verticalLayout->addWidget(ui->navigation);

    ui->subContainer = new QWidget(this);
    ui->subContainer->setObjectName("widget_sub_container");
    ui->verticalLayout->addWidget(ui->subContainer);

    // This runs while the base class is being constructed, so slots declared by a derived page and
    // widgets it adds later are not covered by this call.
    QMetaObject::connectSlotsByName(this);
}

CKSBasePagePanel::~CKSBasePagePanel()
{
    delete ui;
}

QWidget* CKSBasePagePanel::navigationWidget() const
{
    return ui->navigation;
}

QWidget* CKSBasePagePanel::subContainer() const
{
    return ui->subContainer;
}

void CKSBasePagePanel::acceptDragInSubContainer(QDragEnterEvent* event)
{
    // The action is set before a plain accept, because acceptProposedAction would put the proposed
    // action back. The geometry is in page coordinates, so the event has to be one delivered to
    // the page itself.
    event->setDropAction(Qt::MoveAction);
    if (ui->subContainer->geometry().contains(event->pos()))
        event->accept();
    else
        event->ignore();
}

void CKSBasePagePanel::updatePreviewProgress(int64_t, int64_t) {}

int CKSBasePagePanel::tabCount()
{
    return 0;
}

QListWidget* CKSBasePagePanel::currentListWidget()
{
    // Callers have to expect null from pages that do not override this; currentTileOf accepts it.
    return nullptr;
}

QList<QListWidget*> CKSBasePagePanel::listWidgets()
{
    return {};
}

void setupTileListView(QListView* view, QListView::ViewMode mode)
{
    view->setViewMode(mode);
    view->setFlow(QListView::LeftToRight);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tiles are laid out again on each resize, which keeps the columns within the width, as there
    // is no horizontal scroll bar to reach hidden ones.
    view->setResizeMode(QListView::Adjust);
    view->setSpacing(20);
    view->setMovement(QListView::Static);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->verticalScrollBar()->setSingleStep(30);
}

QPushButton* makePageTabButton(const QString& title, const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    // Nothing here makes the buttons exclusive; a page with several tabs has to uncheck the others
    // itself.
    button->setCheckable(true);
    button->setFixedSize(80, 40);
    button->setObjectName(objectName);
    return button;
}

void addSingleTabButton(CKSBasePagePanel* page, const QString& title)
{
    // The constructor argument installs the row as the navigation widget's layout. A widget takes
    // only one, so call this once, on a page that has not set its own.
    auto* row = new QHBoxLayout(page->navigationWidget());
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* button = makePageTabButton(title, "btn_checkedonly", page->navigationWidget());
    button->setChecked(true);
    row->addWidget(button);
    row->addStretch();
}

CKSIconItem* currentTileOf(QListWidget* grid)
{
    if (!grid || !grid->currentItem())
        return nullptr;
    // The cast also gives null when the item has no widget or one of another class.
    return qobject_cast<CKSIconItem*>(grid->itemWidget(grid->currentItem()));
}

namespace {

// Unix mode bits that zip tools keep in the upper half of the external attributes.
constexpr quint32 kUnixFileTypeMask = 0170000;
constexpr quint32 kUnixSymbolicLink = 0120000;

bool isSafeEntry(const QuaZipFileInfo64& entry, const QString& root)
{
    const QString& name = entry.name;
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains('\\') ||
        (name.size() > 1 && name.at(1) == ':'))
        return false;
    // The file type sits in the top bits of the Unix mode: a mode of 0120777 masks to 0120000 and
    // is refused, while a regular file's 0100644 gives 0100000.
    if (((entry.externalAttr >> 16) & kUnixFileTypeMask) == kUnixSymbolicLink)
        return false;
    // Cleaning resolves the dots before the comparison. With root /cache/ab, the name ../ab2/x
    // becomes /cache/ab2/x; it begins with the root's text, and only the added slash shows that it
    // lies outside.
    const QString target = QDir::cleanPath(root + "/" + name);
    return target.startsWith(root + "/");
}

} // namespace

bool ExtractAssetBag(const QString& archivePath, const QString& destination)
{
    if (!QFile::exists(archivePath))
        return false;
    QuaZip archive(archivePath);
    if (!archive.open(QuaZip::mdUnzip))
        return false;
    const QList<QuaZipFileInfo64> entries = archive.getFileInfoList64();
    // The listing handle is closed first, since extractDir opens the archive again by its path.
    archive.close();
    if (entries.isEmpty())
        return false;
    const QString root = QDir::cleanPath(QDir(destination).absolutePath());
    for (const QuaZipFileInfo64& entry : entries) {
        if (!isSafeEntry(entry, root))
            return false;
    }
    const QStringList extracted = JlCompress::extractDir(archivePath, destination);
    // A run that wrote fewer entries than were listed counts as failed.
    return extracted.size() == entries.size();
}

#include "moc_KSBasePagePanel.cpp"
