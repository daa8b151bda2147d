#pragma once

// The engine's six resource bundles, registered in their fixed order. Their
// trees are linked in through the `ek_resources` object library, whose
// start-up code also registers them before main; calling again changes
// nothing.
void EkRegisterEngineResources();

// The application's own small tree (the two default images), from the
// `ek_app_resources` object library; registered before the engine's bundles.
void EkRegisterAppResources();
