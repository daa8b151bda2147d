#pragma once

// Ending the editor by a signal (the session's end, a closed terminal,
// Ctrl+C, kill) while it exports: the export's hidden partial file is removed
// first, then the signal ends the process as it would have.
void KSInstallEndSignalHandler();
