/*
 * Converts between slider positions and speed multiples with four linear pieces that meet at
 * positions 400, 600 and 800 (multiples 2, 5 and 10), and picks the matching single step; the
 * functions keep no state and answer 0 for input outside the pieces.
 */
#include "app/panels/speed/KSSpeedMultipleScale.h"

double speedMultipleAtSliderPosition(int position)
{
    if (position >= 1 && position <= 400)
        return position / 200.0;
    if (position >= 401 && position <= 600)
        return (position - 400) * 0.015 + 2.0;
    if (position >= 601 && position <= 800)
        return (position - 600) * 0.025 + 5.0;
    if (position >= 801 && position <= 1000)
        return (position - 800) * 0.45 + 10.0;
    return 0.0;
}

// The pieces are tried from the lowest up, so an overlap goes to the earlier one: 2.0625 gives
// 412.5, cut to 412, and 7.5 gives 2.5 * 40 + 600 = 700.
int sliderPositionForSpeedMultiple(double multiple)
{
    if (multiple > 0.0 && multiple < 2.1)
        return int(multiple * 200.0);
    if (multiple > 2.0 && multiple < 5.1)
        return int((multiple - 2.0) * 66.0 + 400.0);
    if (multiple > 5.0 && multiple < 10.1)
        return int((multiple - 5.0) * 40.0 + 600.0);
    if (multiple > 10.0 && multiple < 100.1)
        return int((multiple - 10.0) * 2.2222222222222223 + 800.0);
    return 0;
}

double speedMultipleStepFor(double multiple)
{
    // The first matching piece of sliderPositionForSpeedMultiple decides.
    if (multiple > 0.0 && multiple < 2.1)
        return 0.1;
    if (multiple > 2.0 && multiple < 10.1)
        return 0.0;
    return multiple > 10.0 && multiple < 100.1 ? 1.0 : 0.0;
}

double speedMultipleStepAtSliderPosition(int position)
{
    if (position >= 1 && position <= 400)
        return 0.1;
    if (position >= 801 && position <= 1000)
        return 1.0;
    return 0.0;
}
