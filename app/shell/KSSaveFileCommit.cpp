#include "app/shell/KSSaveFileCommit.h"

#include <QSaveFile>

bool KSCommitSaveFile(QSaveFile& file)
{
    // A save file that is not committed is discarded when it goes.
    return file.flush() && file.commit();
}
