// Bounds on what the calling process may use from now on. A program that runs
// what it cannot trust lowers them for good: such bounds cannot be raised
// again, and what it starts inherits them. A program that needs much of a
// resource raises its own bound to the most the system allows it. Any thread.
#pragma once

#include <cstdint>

enum class ResourceLimit { ProcessorSeconds, AddressSpaceBytes, OpenFiles };

// False when the system refuses the bound.
bool LimitOwnResource(ResourceLimit resource, std::uint64_t bound);
// Raises the bound to the most the process may have (its hard bound); false
// when the system refuses.
bool RaiseOwnResourceToMaximum(ResourceLimit resource);
