#pragma once

#include <string>

// FFmpeg's text for an error code, for log lines.
std::string EkAVErrorText(int error);
