#pragma once

// The editor's version as the settings pop-up, the Help menu and the version
// page show it.
constexpr char kKSVersionNumber[] = "1.0.0";
