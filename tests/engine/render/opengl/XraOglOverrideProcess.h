#pragma once

// Mesa reads its version overrides (MESA_GL_VERSION_OVERRIDE,
// MESA_GLES_VERSION_OVERRIDE) once per process, so a test that needs an
// overridden context runs itself again in a process of its own with the
// override set, and passes when that run passed.
#include <string>

// True in the process started by XraOglRunCurrentTestWithOverride.
bool XraOglInOverrideProcess();

// Runs the current test in a child process with `environment` ("NAME=value")
// and expects it to have passed, not skipped.
void XraOglRunCurrentTestWithOverride(const std::string& environment);
