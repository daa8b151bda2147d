#pragma once

#include <cstddef>
#include <vector>

class CXraOglContext;

// `bytes` bytes that differ from their neighbours and, by `seed`, from other
// patterns.
std::vector<unsigned char> XraOglTestPattern(size_t bytes, unsigned seed);

// Every colour format `context` reports usable is created and uploaded, and
// read back byte for byte where GL can read it: always on desktop contexts,
// apart from the luminance formats, which are not colour-renderable.
void XraOglExpectFormatsRoundTrip(CXraOglContext* context);
