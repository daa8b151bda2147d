#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSMaterialCategory.h"
#include "app/browser/pages/KSBasePagePanel.h"

#include <QList>

#include <cstdint>
#include <functional>

class CKSEffectListWidget;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

// A browser page of online materials split into categories: one tab button
// per category and one online list per tab. In scroll mode the tab row holds
// only what fits and scrolls with arrow buttons (or the mouse wheel); a
// category that leaves the row at the left takes its list with it.
class CKSPageEffect : public CKSBasePagePanel {
    Q_OBJECT
public:
    CKSPageEffect(const QList<int>& categories, int controlWidth, bool scrollMode,
                  QWidget* parent = nullptr);

    // Asks the current list for its first page until it has arrived.
    void ensureLoaded();

    int tabCount() override { return buttons.size(); }
    QList<QListWidget*> listWidgets() override;
    void updatePreviewProgress(int64_t position, int64_t length) override;

    // How many tab buttons the control width holds.
    int visibleTabCount() const;
    // The categories scrolled out at the left.
    int scrolledOut() const { return firstIndex; }
    CKSEffectListWidget* listAt(int index) const;
    QList<QPushButton*> tabButtons() const { return buttons; }
    QPushButton* previousButton() const { return prevButton; }
    QPushButton* nextArrowButton() const { return nextButton; }

    // The tab label and material category of a category id; an unknown id
    // gives an empty label and the category 0, 0, 0.
    static QString categoryLabel(int id);
    static SKSMaterialCategory materialCategory(int id);

    // The clock (milliseconds) that paces wheel scrolling of every effect
    // page; tests put in their own. Returns the previous one.
    using Clock = std::function<int64_t()>;
    static Clock setWheelClock(Clock clock);

signals:
    void signalAssetAdd(const SKSAssetItemInfo* info);
    void signalPreview(SKSAssetItemInfo* info);

public slots:
    void on_btnClicked(QAbstractButton* btn);
    void on_btnRightExtendClicked();
    void on_btnLeftExtendClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The tab button and list of a category, at the front or the end.
    void addCategory(int id, bool atFront);
    void createNextButton();
    void createPreviousButton();
    QPushButton* makeArrowButton(const char* objectName);
    static int visibleCount(int width);

    QList<int> categories;
    QList<QPushButton*> buttons;
    QStackedWidget* stack = nullptr;
    QButtonGroup* group = nullptr;
    QHBoxLayout* row = nullptr;
    QListWidget* tabStrip = nullptr;
    QPushButton* prevButton = nullptr;
    QPushButton* nextButton = nullptr;
    bool loaded = false;
    bool scrollMode = false;
    bool rightEnd = false;
    // Both count the categories scrolled out at the left.
    int firstIndex = 0;
    int lastIndex = 0;
};
