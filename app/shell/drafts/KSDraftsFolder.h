#pragma once

#include <QString>

// Where the drafts live: the documents location + "/PloverVideoProjects",
// one folder per draft named by its id, and the drafts index beside them.
QString DraftsFolderPath();
// The folder of the draft with that id, and the two files it holds.
QString KSDraftFolderPath(const QString& draftId);
QString KSDraftProjectPath(const QString& draftId);
QString KSDraftCoverPath(const QString& draftId);
QString KSDraftIndexPath();
// True when the path names something other than a regular file (see
// EkIsSpecialFilePath): a draft's own files are refused before they are
// opened.
bool KSNamesSpecialFile(const QString& path);
// A fresh random UUID, upper case, without braces.
QString KSNewDraftId();
// Copies the file to a free name beside it ("<name>.damaged", then
// "<name>.damaged.2", ...) before it is overwritten; the copy's path, or
// empty when it could not be made.
QString KSKeepFileAside(const QString& path);
