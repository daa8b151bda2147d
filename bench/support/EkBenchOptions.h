#pragma once

// The value of a "--ek_<name>=<value>" argument given to a benchmark program
// (for instance "--ek_json_mb=50"), or the fallback when there is none. The
// shared main takes these arguments away before Google Benchmark reads the rest.
const char* EkBenchOption(const char* name, const char* fallback);
