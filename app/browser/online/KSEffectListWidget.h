#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/http/KSEffectInfo.h"
#include "app/browser/online/KSMaterialCategory.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSize>

class CKSHttpGetEffectManager;
class CKSIconItem;
class CKSListWidget;

// The online materials of one material-centre category as a grid of tiles,
// page by page: 31 at first, 12 more whenever the grid is scrolled to its
// end. Covers come from the cover cache or are fetched once; a package is
// downloaded on demand, unpacked beside its archive and either previewed on
// the current timeline for a few seconds (browser pages) or handed to the
// owner (apply mode, for the edit panels, with a leading "none" tile). GUI
// thread only.
class CKSEffectListWidget : public QFrame {
    Q_OBJECT
public:
    CKSEffectListWidget(const SKSMaterialCategory& category, QWidget* parent = nullptr,
                        bool showNames = true, bool applyMode = false);

    // Requests the first page unless it has arrived; whether it has.
    bool loadFirstPage();
    CKSListWidget* listWidget() const { return list; }
    // The tile of a listed material, or null.
    CKSIconItem* tileOf(const QString& materialId) const { return tiles.value(materialId); }
    int materialCount() const { return materials.size(); }
    int totalCount() const { return total; }

    // The asset type whose package file pattern is "*." followed by the
    // path's suffix; 0 when none matches or the path has no suffix.
    static int assetTypeFromPackagePath(const QString& path);

signals:
    // Apply mode: the chosen tile's record; the "none" tile's record asks
    // the owner to remove the effect.
    void signalAddCancelEffect(SKSAssetItemInfo info);
    // The add button of a tile was pressed.
    void signalAssetAdd(const SKSAssetItemInfo* info);
    // A timeline preview of the item was set up and started; the record
    // lives only during the emission.
    void signalPreview(SKSAssetItemInfo* info);

public slots:
    void slotBarValueChange(int value);
    // A cover download ended.
    void slotDownLoadAssetFinish(QString struuid, bool flag);
    // A package download ended.
    void slotLoadEffectBagFinish(QString strUuid, bool bSuccess);
    void slotbtnLoadClicked();
    void slotItemClicked();
    void slotbtnAddClicked();

protected:
    // Wheel events that reach the list stop here and never scroll the page.
    void wheelEvent(QWheelEvent* event) override;

private:
    bool loadPage(int pageSize);
    void addMaterialTile(const SKSEffectInfo& material);
    void requestCover(const SKSEffectInfo& material);
    bool startDownload(CKSIconItem* tile);
    void preview(const SKSAssetItemInfo& record);
    void showNetworkMessage();
    QString materialIdOf(const CKSIconItem* tile) const;

    const SKSMaterialCategory category;
    const bool showNames;
    const bool applyMode;
    CKSListWidget* list = nullptr;
    QPointer<CKSHttpGetEffectManager> client;
    QMap<QString, SKSEffectInfo> materials;
    QMap<QString, CKSIconItem*> tiles;
    // Materials whose cover download failed: a retry fetches them again.
    QSet<QString> missingCovers;
    bool firstPageLoaded = false;
    bool pendingAdd = false;
    int nextPage = 1;
    int total = 0;
    QSize tileSize{80, 100};
};
