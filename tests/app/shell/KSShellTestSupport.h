#pragma once

// The shell's tests run under the editor's own application object, made
// before the first test, so that its input routing is the one under test.
#include "app/shell/KSGlobalApp.h"
#include "tests/app/support/KSCapturedLog.h"

CKSGlobalApp* KSShellApplication();
