#pragma once

#include "app/browser/KSBaseItem.h"
#include "app/browser/http/KSEffectInfo.h"

#include <QPixmap>

class CKSElidedLabel;
class CKSThumbnailReceiver;
class QLabel;
class QListWidgetItem;
class QMovie;
class QStackedLayout;
class QToolButton;

// The tile of one browser item, laid out by its kind: the Import tile, the
// "none" tile, media tiles, default caption and adjustment tiles and online
// material tiles. It shows a cover (a still picture, an animated WebP cover
// or, for videos, the icon engine's thumbnail), its name, the "Added" badge
// while the timeline uses it, add and download buttons, a loading animation
// and a thin preview-progress line.
class CKSIconItem : public CKSBaseItem {
    Q_OBJECT
public:
    CKSIconItem(QListWidgetItem* hostItem, const SKSAssetItemInfo& info, QWidget* parent = nullptr);
    ~CKSIconItem() override;

    void setSelected(bool selected) override;
    SKSAssetItemInfo assetInfo() override { return info; }
    // Takes every field of another record (a replaced media file); the
    // caller then refreshes the cover and the duration text.
    void replaceAssetInfo(const SKSAssetItemInfo& record);

    void setCover(const QPixmap& picture);
    void setCoverFromFile(const QString& path);
    void setName(const QString& text);
    void setNameVisible(bool visible);
    void setDurationText(const QString& text);
    void setTipText(const QString& text);
    void setCaptionLabelText(const QString& text);
    void setMaterial(const SKSEffectInfo& effect) { material = effect; }
    const SKSEffectInfo& getMaterial() const { return material; }
    void setDownloaded(bool isDownloaded);
    bool isDownloaded() const { return downloaded; }
    void setAddButtonEnabled(bool enabled);
    void setLoading(bool loading);
    void showReload();
    // Shows the line while the position is more than 80 ms from both ends.
    void setPreviewProgress(qint64 position, qint64 duration);
    void changeUseCount(bool add);
    void resetUseCount() { useCount = 0; }
    int getUseCount() const { return useCount; }
    // Asks the icon engine for the video's first picture.
    void requestThumbnail();
    QListWidgetItem* hostItem() const { return host; }

signals:
    void signalbtnDownLoadClicked();
    void signalbtnAddClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildImportLayer();
    void buildNoneLayer();
    void buildMediaLayer();
    void buildCaptionLayer();
    void buildMaterialLayer();
    QToolButton* makeButton(const QString& objectName, const QString& icon);
    void resetCoverBorder();
    QMovie* coverMovieFor(const QString& path);
    // Steps the stopped-and-restarted movie forward and shows its frame.
    void showMovieFrame(int steps, const QSize& size, Qt::AspectRatioMode mode);
    bool isAnimatedCoverMaterial() const { return material.type == 2 && material.category == 3; }
    bool addButtonMayShow() const;

    QListWidgetItem* host = nullptr;
    SKSAssetItemInfo info;
    SKSEffectInfo material;
    int useCount = 0;
    bool downloaded = false;
    bool selected = false;
    bool hovered = false;
    bool addButtonEnabled = true;

    QWidget* coverContainer = nullptr;
    QStackedLayout* coverLayers = nullptr;
    CKSElidedLabel* nameLabel = nullptr;
    QLabel* coverLabel = nullptr;
    QLabel* tipLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* captionLabel = nullptr;
    QLabel* addedBadge = nullptr;
    QLabel* durationLabel = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* downloadButton = nullptr;
    QMovie* coverMovie = nullptr;
    QMovie* loadingMovie = nullptr;
    QString coverFile;
    QWidget* progressLine = nullptr;
    CKSThumbnailReceiver* receiver = nullptr;
};
