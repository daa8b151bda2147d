#include "engine/io/json/EkJsonArray.h"

CEkJsonValue CEkJsonArray::at(int index) const
{
    if (!base || index < 0 || index >= base->length())
        return CEkJsonValue(EkJsonTypeUndefined);
    return CEkJsonValue(d, base, static_cast<const CEkJsonPrivate::Array*>(base)->at(index));
}
