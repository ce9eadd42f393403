// Bounds on what the calling process may use from now on, for a program that
// runs what it cannot trust; the bounds cannot be raised again, and what it
// starts inherits them. Any thread.
#pragma once

#include <cstdint>

enum class ResourceLimit { ProcessorSeconds, AddressSpaceBytes, OpenFiles };

// False when the system refuses the bound.
bool LimitOwnResource(ResourceLimit resource, std::uint64_t bound);
