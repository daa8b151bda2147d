#pragma once

#include <cstdint>
#include <functional>

class CEkWebReaderManager;

// The web reader managers alive in the process, by identity, so that a
// timer outliving its manager finds it gone.
namespace EkWebManagerRegistry {

void enter(uint64_t id, CEkWebReaderManager* manager);
void leave(uint64_t id);
// After msecs on the GUI thread, calls `call` with the manager when it is
// still alive.
void callLater(uint64_t id, int32_t msecs, std::function<void(CEkWebReaderManager*)> call);

} // namespace EkWebManagerRegistry
