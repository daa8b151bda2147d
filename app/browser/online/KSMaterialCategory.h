#pragma once

#include <cstdint>

// Which materials of the material centre one online list shows: the centre's
// own type, category and kind numbers. 0 in category or kind means that the
// list is not restricted by it.
struct SKSMaterialCategory {
    int32_t type = 0;
    int32_t category = 0;
    int32_t kind = 0;
};
