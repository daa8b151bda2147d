/*
 * Sends the application's file choosers through one replaceable provider. The free functions add a
 * translated caption and call whatever currentProvider points to, which is the QFileDialog one
 * until another is installed. The pointer is plain shared state without locking.
 */
#include "app/player/dialogs/KSFileDialogs.h"

#include <QFileDialog>
#include <QObject>

namespace {

class CKSQtFileDialogProvider : public IKSFileDialogProvider {
public:
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
    }
    QStringList openFileNames(const QString& caption, const QString& folder,
                              const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(nullptr, caption, folder, filter);
    }
    QString existingDirectory(const QString& caption, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(nullptr, caption, folder,
                                                 QFileDialog::ShowDirsOnly);
    }
};

CKSQtFileDialogProvider qtProvider;
// Never null: the setter below swaps a null argument for the default, so the choosers can call
// through it unchecked.
IKSFileDialogProvider* currentProvider = &qtProvider;

} // namespace

IKSFileDialogProvider* KSSetFileDialogProvider(IKSFileDialogProvider* provider)
{
    // The default is reported as null, so a caller can hand the result straight back to restore
    // what was there. Installing A over the default returns null, and passing that null later
    // returns A. An installed provider must outlive its use here.
    IKSFileDialogProvider* previous = currentProvider == &qtProvider ? nullptr : currentProvider;
    currentProvider = provider ? provider : &qtProvider;
    return previous;
}

// The parameters come as filter, folder but the provider takes folder, filter. Both are strings,
// so the compiler would not notice a mix-up.
QString selectFile(const QString& filter, const QString& folder)
{
    return currentProvider->openFileName(QObject::tr("Select file"), folder, filter);
}

QStringList selectFiles(const QString& filter, const QString& folder)
{
    return currentProvider->openFileNames(QObject::tr("Select file"), folder, filter);
}

QString selectExportPath(const QString& folder)
{
    return currentProvider->existingDirectory(QObject::tr("Select export path"), folder);
}
