#pragma once

#include <mutex>
#include <vector>

class CEkResourceRoot;

// Registers one compiled resource tree (versions 1 and 2); registering the
// same tree again changes nothing and still succeeds. Registration order is
// search order.
bool EkRegisterResourceData(int version, const unsigned char* tree, const unsigned char* names,
                            const unsigned char* data);
// Removes every registered tree equal to the arguments; false for other
// versions and once the registry is gone at process exit.
bool EkUnregisterResourceData(int version, const unsigned char* tree, const unsigned char* names,
                              const unsigned char* data);

// Lookups walk the registered roots under the registry's recursive lock.
// The lock is null once the registry is gone at process exit.
class CEkResourceRegistryLocker {
public:
    CEkResourceRegistryLocker();
    ~CEkResourceRegistryLocker();
    CEkResourceRegistryLocker(const CEkResourceRegistryLocker&) = delete;
    CEkResourceRegistryLocker& operator=(const CEkResourceRegistryLocker&) = delete;

    // Registered roots in search order; empty when the registry is gone.
    const std::vector<CEkResourceRoot*>& roots() const;

private:
    std::recursive_mutex* m_lock;
};
