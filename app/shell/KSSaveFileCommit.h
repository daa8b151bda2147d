#pragma once

class QSaveFile;

// Commits the save file only when every byte written has reached it. Qt's
// commit does not look at the flush of its own write buffer: bytes refused
// there (a full disk, the file-size limit) are committed as a success, and
// the shorter file, empty for a small one, replaces the old one.
bool KSCommitSaveFile(QSaveFile& file);
