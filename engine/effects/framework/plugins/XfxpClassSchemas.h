#pragma once

class XfxpPropertySchema;

// The static property schemas of the plug-in object classes, built when the
// host is made and cleared when it goes (then every lookup finds nothing).
void EkXfxpBuildClassSchemas();
void EkXfxpClearClassSchemas();
// The schema of an object type 0..9 (null for types 7 and 8, whose schemas
// depend on the parameter type, and for unknown types).
const XfxpPropertySchema* EkXfxpClassSchema(int objectType);
// The schema of a parameter descriptor (or instance) of a type 0..5.
const XfxpPropertySchema* EkXfxpParameterSchema(int paramType, bool instance);
