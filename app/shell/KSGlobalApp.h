#pragma once

#include <QApplication>
#include <QPointer>

// The editor's application object. Every mouse press and key press that
// enters the main edit window's native window is announced by
// globalMousePressed before any widget receives it, so that the window's
// input handler sees all editing keys first. The toolkit's own GL work on
// the engine's display (painting the preview and composing its window) is
// done under the engine's GL driver lock.
class CKSGlobalApp : public QApplication {
    Q_OBJECT
public:
    CKSGlobalApp(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    void setMainWindow(QWidget* window);

signals:
    void globalMousePressed(QEvent* event);

private:
    bool isMainWindowHandle(const QObject* receiver) const;

    // Guarded: the window deletes itself when closed.
    QPointer<QWidget> m_mainWindow;
};
