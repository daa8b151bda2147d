#pragma once

// The headers nearly every test source parses, compiled once per build and
// shared by all test programs. Only headers whose content does not depend on
// a program's own definitions belong here (EkTestPaths.h does, and stays out).
// Qt stays out too: its headers define "slots" and "signals" as macros, which
// would break test sources that never include Qt and use those words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
