#pragma once

#include <string>
#include <vector>

// Runs the python script with `arguments` as `python3 script arguments...`
// would, in one reference python3 process that serves the whole test program:
// numpy and the other modules are imported once, not once per check. Returns
// what the script printed (standard output and error); its exit status lands
// in *status (0 on success) when asked for. The script runs with the
// environment and working folder the test program had at the first call.
std::string EkRunPythonScript(const std::string& script, const std::vector<std::string>& arguments,
                              int* status = nullptr);
