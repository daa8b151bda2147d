#pragma once

// The speed slider's piecewise scale, shared by the constant speed pages of
// video and audio clips: positions 1 to 1000 cover multiples 0.005 to 100,
// with most of the travel spent on the usual speeds below 10x.

// The multiple at a slider position; 0 outside 1 to 1000.
double speedMultipleAtSliderPosition(int position);

// The slider position that shows a multiple, truncated; 0 outside 0 to 100.1.
// The ranges overlap on purpose (2.0 to 2.1 is read on the lower piece), and
// the middle piece uses 66 per unit, so 5.0 lands on 598.
int sliderPositionForSpeedMultiple(double multiple);

// The multiple box's single step that suits a multiple (or a slider
// position): 0.1 on the lowest piece, 1 on the highest, 0 to leave it.
double speedMultipleStepFor(double multiple);
double speedMultipleStepAtSliderPosition(int position);
