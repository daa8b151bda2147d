/*
 * Turns lines of text arriving on a local socket into one-line replies about the widgets now on
 * screen. The constructor opens the server, acceptConnection wires up each client, and
 * readQuestions passes complete lines to answer, which needs no probe object. Widgets are
 * collected afresh for every well-formed question, so an index holds only as long as the layout
 * does not change.
 */
#include "KSWidgetProbe.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace {

// The class name must be equal, so a subclass is not found under its base's name. Qt still calls
// the widgets of a minimized window visible, hence the second test.
QList<QWidget*> visibleMatches(const QString& name)
{
    QList<QWidget*> matches;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible() || widget->window()->isMinimized())
            continue;
        if (widget->objectName() == name ||
            QLatin1String(widget->metaObject()->className()) == name)
            matches.append(widget);
    }
    auto topLeft = [](QWidget* widget) { return widget->mapToGlobal(QPoint(0, 0)); };
    // Corners at (80,10), (5,20) and (50,10) come out as (50,10), (80,10), (5,20). Widgets sharing
    // a corner keep the order in which they were collected.
    std::stable_sort(matches.begin(), matches.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = topLeft(a), pb = topLeft(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return matches;
}

// A widget of another type gives an empty string, which the client receives as an empty line, just
// as for an empty label.
QString widgetText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(widget))
        return spinBox->text();
    if (auto* progress = qobject_cast<QProgressBar*>(widget))
        return QString::number(progress->value());
    return QString();
}

} // namespace

CKSWidgetProbe::CKSWidgetProbe(const QString& socketPath) : m_server(new QLocalServer(this))
{
    // On Unix a socket file left by an earlier run would make listen fail.
    QFile::remove(socketPath);
    if (!m_server->listen(socketPath))
        qWarning("widget probe: cannot listen on %s: %s", qPrintable(socketPath),
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &CKSWidgetProbe::acceptConnection);
}

void CKSWidgetProbe::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readQuestions(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CKSWidgetProbe::readQuestions(QLocalSocket* socket)
{
    // A partial line stays buffered until a later readyRead completes it; several questions
    // arriving together are answered in order.
    while (socket->canReadLine()) {
        const QString question = QString::fromUtf8(socket->readLine()).trimmed();
        // Newlines inside a text would split the answer; the script reads one line.
        QString reply = answer(question);
        reply.replace(QLatin1Char('\n'), QLatin1Char(' '));
        socket->write(reply.toUtf8() + '\n');
    }
}

QString CKSWidgetProbe::answer(const QString& question)
{
    const QStringList words = question.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Widgets exist only under a QApplication, so a plain QCoreApplication gets the same error as
    // a short question.
    if (words.size() < 2 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QStringLiteral("error: expected <rect|text|count> <name> [n]");
    const QList<QWidget*> matches = visibleMatches(words[1]);
    if (words[0] == QLatin1String("count"))
        return QString::number(matches.size());
    bool indexOk = true;
    const int index = words.size() > 2 ? words[2].toInt(&indexOk) : 0;
    if (!indexOk || index < 0)
        return QStringLiteral("error: bad index");
    // This comes before the question word is checked, so an unknown question about a missing
    // widget also answers "none".
    if (index >= matches.size())
        return QStringLiteral("none");
    QWidget* widget = matches[index];
    if (words[0] == QLatin1String("rect")) {
        // Qt's idea of where a frameless top-level sits may lag the window
        // manager's placement, so the answer also names the X window and the
        // widget's place inside it; the script asks the X server for the rest.
        QWidget* window = widget->window();
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        // For a window at (100,200) and a widget at global (110,230), this is (10,30).
        const QPoint inWindow = widget->mapTo(window, QPoint(0, 0));
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(origin.x())
            .arg(origin.y())
            .arg(widget->width())
            .arg(widget->height())
            .arg(window->winId())
            .arg(inWindow.x())
            .arg(inWindow.y());
    }
    if (words[0] == QLatin1String("text"))
        return widgetText(widget);
    return QStringLiteral("error: unknown question");
}
