#pragma once

#include "engine/core/text/EkString.h"

// Paths written inside downloaded packages are joined onto the package
// folder: true when path is relative and never climbs above that folder
// ("a/../b" stays inside, "../b" does not). Drive letters and backslashes
// count too, since a package written on another system must not reach
// outside its folder here either.
bool EkIsPathInsidePackage(const CEkString& path);
