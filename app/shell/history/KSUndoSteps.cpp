// The engine manager's side of undo and redo: snapshots of the current
// timeline in and out of its history.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"

QByteArray CKSEngineManager::stepDocument()
{
    // Footages belong to the asset pages and the ruler to the panel: a
    // snapshot holds neither.
    return writeProjectXml(currentTimeline.data(), 0, {}, {});
}

void CKSEngineManager::recordStep(const QString& name, const QByteArray& document)
{
    if (m_history.record(name, document))
        emit signal_saveCurrentOperation();
}

void CKSEngineManager::saveCurrentOperator(const QString& name)
{
    if (currentTimeline)
        recordStep(name, stepDocument());
}

void CKSEngineManager::saveOperatorIfChanged(const QString& name)
{
    if (!currentTimeline)
        return;
    const QByteArray document = stepDocument();
    if (!m_history.isCurrent(document))
        recordStep(name, document);
}

void CKSEngineManager::startHistoryAt(const QString& name)
{
    m_history.clear();
    saveCurrentOperator(name);
}

QString CKSEngineManager::undo()
{
    QString name;
    QByteArray document;
    if (!m_history.stepBack(&name, &document))
        return {};
    restoreStep(document);
    return name;
}

QString CKSEngineManager::redo()
{
    QString name;
    QByteArray document;
    if (!m_history.stepForward(&name, &document))
        return {};
    restoreStep(document);
    return name;
}

void CKSEngineManager::restoreStep(const QByteArray& document)
{
    if (currentTimeline)
        readProjectXml(document, currentTimeline, nullptr, nullptr);
}
