#include "engine/media/readers/EkVideoFileReader.h"

int32_t EkNormalizeRotation(int32_t quarterTurns)
{
    // Frames know only 0 to 3: a negative sum turns the other way round.
    return ((quarterTurns % 4) + 4) % 4;
}
