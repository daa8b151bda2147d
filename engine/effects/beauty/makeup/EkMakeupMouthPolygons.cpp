/*
 * Holds the lip outlines as ordered landmark references and picks the pair that fits the layout in
 * use. The tables are built once and returned by reference, and an empty list stands for a part
 * without an outline.
 */
#include "engine/effects/beauty/makeup/EkMakeupMouthPolygons.h"

namespace {

EkMakeupPolygon polygon(int32_t set, std::initializer_list<int32_t> indices)
{
    EkMakeupPolygon points;
    for (int32_t index : indices)
        points.push_back({set, index});
    return points;
}

// first up to last, then from down to to.
EkMakeupPolygon outline(int32_t first, int32_t last, int32_t from, int32_t to)
{
    // outline(70, 86, 103, 87) walks 70 to 86 and then 103 back to 87, giving 34 points in a
    // single loop around the lip.
    EkMakeupPolygon points;
    for (int32_t index = first; index <= last; ++index)
        points.push_back({1, index});
    for (int32_t index = from; index >= to; --index)
        points.push_back({1, index});
    return points;
}

} // namespace

const std::vector<EkMakeupPolygon>& EkMakeupPartPolygons(const CEkString& part, bool useExtraLayout)
{
    static const std::vector<EkMakeupPolygon> none;
    static const std::vector<EkMakeupPolygon> lips106 = {
        polygon(0, {84, 85, 86, 87, 88, 89, 90, 100, 99, 98, 97, 96}),
        polygon(0, {84, 96, 103, 102, 101, 100, 90, 91, 92, 93, 94, 95}),
    };
    static const std::vector<EkMakeupPolygon> lips134 = {outline(70, 86, 103, 87),
                                                         outline(104, 118, 133, 119)};
    if (!(part == CEkLatin1String("lip")))
        return none;
    return useExtraLayout ? lips134 : lips106;
}
