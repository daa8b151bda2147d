#pragma once

// Enters every CPU operator's creator into the CPU backend's registry.
// Idempotent; call it before making sessions (the registry is read without
// locks once sessions run).
void XnRegisterCpuOps();
