#pragma once

// The path of this build (a folder, a tool, a script) that the program's
// CMake description gave it under the name, e.g. "EK_CAFTOOL". Absolute
// paths stay out of compile lines, so that a clone in another folder compiles
// the same sources alike and the compiler cache serves it; a name the program
// was not given ends it with a message.
const char* EkBuildPath(const char* name);
