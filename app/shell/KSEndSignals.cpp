#include "app/shell/KSEndSignals.h"

#include "engine/export/EkStagedOutputFile.h"

#include <csignal>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void removeUnfinishedOutputsAndEnd(int signal)
{
    EkRemoveUnfinishedOutputFiles();
    // Installed with SA_RESETHAND: the default action ends the process once
    // the signal, blocked while we run, is delivered.
    raise(signal);
}

} // namespace

void KSInstallEndSignalHandler()
{
    struct sigaction action {};
    action.sa_handler = removeUnfinishedOutputsAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndSignals)
        sigaction(signal, &action, nullptr);
}
