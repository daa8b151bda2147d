// A program for checks from outside (run under faketime): logs one flagged
// message, lets twelve seconds of its clock pass, logs another, and exits,
// leaving the logger to write what it still holds.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkLoggerContext.h"

#include <chrono>
#include <thread>

int main()
{
    EkInstallDailyLogFile();
    CEkMessageLogger(true).warning("before midnight");
    std::this_thread::sleep_for(std::chrono::seconds(12));
    CEkMessageLogger(true).warning("after midnight");
    return 0;
}
