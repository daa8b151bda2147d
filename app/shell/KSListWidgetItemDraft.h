#pragma once

#include "app/browser/KSBaseItem.h"

#include <QPixmap>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidgetItem;
class QRadioButton;
class QSpacerItem;
class QToolButton;

// One tile of the home window's draft list: cover, name (editable while a
// rename runs), project-file size, duration, the "more" menu with Rename,
// Copy and Delete, and the select check of the selection mode. It does no
// file work: clicks, renames, copies and deletes go out as signals.
class CKSListWidgetItemDraft : public CKSBaseItem {
    Q_OBJECT
public:
    CKSListWidgetItemDraft(QListWidgetItem* item, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setFileSize(int64_t bytes);
    // Microseconds.
    void setDuration(int64_t duration);
    void setCover(const QString& path);
    // Switches the selection mode: the select check shows only while it is on.
    void setSelectState(bool on);
    bool isChecked() const;

    void setSelected(bool selected) override { setSelectState(selected); }
    SKSAssetItemInfo assetInfo() override { return {}; }

    // 3723000 ms gives "01:02:03", 125000 "02:05", 7000 "00:07", 400 "0.00s".
    static QString durationText(int64_t milliseconds);
    // Two decimals of the true quotient, trailing zeros dropped: 1536 bytes
    // give "1.5KB", 1024 "1KB", 500 "500B".
    static QString sizeText(int64_t bytes);

    QLineEdit* nameField() const { return m_itemName; }
    QToolButton* moreButton() const { return m_btnMore; }
    QRadioButton* selectButton() const { return m_btnSelect; }
    QWidget* previewWidget() const { return m_widgetPreview; }
    // The cover as the tile keeps it, to fit its preview again.
    const QPixmap& cover() const { return m_cover; }

signals:
    void itemClicked(QListWidgetItem* item, int index);
    void itemNameChanged(QListWidgetItem* item, QString name);
    void itemDeleteClicked(QListWidgetItem* item, int index);
    void itemCopyClicked(QListWidgetItem* item, int index);

public slots:
    void onbtnSelectclicked(bool checked);
    void onactionTriggered();
    void onitemNameEditFinished();
    // The edit window this tile opened has closed: the next click opens again.
    void onBackHome();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void fitCover();

    QListWidgetItem* m_item;
    QString m_name;
    QPixmap m_cover;
    int m_index = 0;
    bool m_selectMode = false;
    bool m_menuTriggered = false;
    bool m_opened = false;
    bool m_renaming = false;
    QString m_textBeforeRename;

    QWidget* m_widgetPreview = nullptr;
    QLabel* m_labelPreview = nullptr;
    QSpacerItem* m_spacerTop = nullptr;
    QSpacerItem* m_spacerLeft = nullptr;
    QToolButton* m_btnMore = nullptr;
    QRadioButton* m_btnSelect = nullptr;
    QLineEdit* m_itemName = nullptr;
    QLabel* m_lbFilesize = nullptr;
    QLabel* m_lbFiletime = nullptr;
};
