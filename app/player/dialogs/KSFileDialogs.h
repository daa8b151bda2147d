#pragma once

#include <QString>
#include <QStringList>

// The modal file choosers the pages and the export dialog open: parentless,
// captions translated in the "QObject" context. Each gives an empty result
// when the user cancels.
QString selectFile(const QString& filter, const QString& folder);
QStringList selectFiles(const QString& filter, const QString& folder);
QString selectExportPath(const QString& folder);

// Where the choosers come from. The default one opens QFileDialog; tests put
// one of their own in its place, since a native chooser cannot be driven.
class IKSFileDialogProvider {
public:
    virtual ~IKSFileDialogProvider() = default;
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& caption, const QString& folder,
                                      const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& folder) = 0;
};

// Installs the provider (not owned; null restores the default) and returns
// the one it replaced.
IKSFileDialogProvider* KSSetFileDialogProvider(IKSFileDialogProvider* provider);
