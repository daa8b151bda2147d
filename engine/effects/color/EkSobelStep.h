#pragma once

struct IEkVideoFrame;

// The step between an output pixel's Sobel neighbours in the input's
// texture coordinates: one output pixel, a positive vertical step towards
// the top of the picture whichever way the input is stored.
struct SEkSobelStep {
    float x = 0.0f;
    float y = 0.0f;
    // Whether the input has the output's width and height (sampled at texel
    // centres; otherwise between them).
    bool sameSize = true;
};
SEkSobelStep EkSobelStep(IEkVideoFrame* input, IEkVideoFrame* output);
