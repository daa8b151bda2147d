// The first pass reads the input at its taps alone.
#include "BeautyTaps.vert.glsl"

void main()
{
    writeTaps(texCoord);
}
