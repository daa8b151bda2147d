#pragma once

#include "engine/core/text/EkString.h"

// Where a finished output goes.
enum class EkOutputFinishMode {
    // Over the destination, replacing any file there.
    Complete,
    // Beside the destination under the name EkIncompleteOutputPath gives (a
    // compile stopped early); a file at the destination stays as it was.
    Incomplete,
};

// "clip.mp4" -> "clip.incomplete.mp4"; a name without extension gets
// ".incomplete" appended. The extension stays last so that players and
// container guessing still recognise the file; a name with no room left for
// the mark loses the end of its stem.
CEkString EkIncompleteOutputPath(const CEkString& destination);

// An output file written under a temporary name in the destination's folder
// and moved to its final name only once complete: a failed or abandoned write
// neither truncates nor removes a file already at the destination, and never
// leaves a broken file under the final name. Used by one thread at a time.
class CEkStagedOutputFile {
public:
    explicit CEkStagedOutputFile(const CEkString& destination);
    // Removes the temporary file unless it was finished.
    ~CEkStagedOutputFile();
    CEkStagedOutputFile(const CEkStagedOutputFile&) = delete;
    CEkStagedOutputFile& operator=(const CEkStagedOutputFile&) = delete;

    // Creates the empty temporary file (new, never an existing one, with the
    // permissions a new file gets); false, with a critical line naming the
    // destination, when the folder does not take it. A second call discards
    // the first file.
    bool create();
    const CEkString& destination() const { return m_destination; }
    // The temporary file's path; empty before create and after finish or discard.
    const CEkString& stagingPath() const { return m_stagingPath; }
    // Renames the temporary file to its final name (one atomic step within the
    // folder). False, with the temporary file removed, when that fails or
    // nothing was created.
    bool finish(EkOutputFinishMode mode = EkOutputFinishMode::Complete);
    // Removes the temporary file; the destination is never touched.
    void discard();

private:
    CEkString m_destination;
    CEkString m_stagingPath;
    // Where the temporary file is listed for EkRemoveUnfinishedOutputFiles; -1
    // when it is not.
    int m_listed = -1;
};

// Removes the temporary files of the outputs neither finished nor discarded:
// for a process ending on a signal, where no destructor runs and a hidden
// partial file, as large as the export had come to, would stay unseen. Only
// async-signal-safe calls.
void EkRemoveUnfinishedOutputFiles();
