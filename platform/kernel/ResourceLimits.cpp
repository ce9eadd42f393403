#include "platform/kernel/ResourceLimits.h"

#include <sys/resource.h>

bool LimitOwnResource(ResourceLimit resource, std::uint64_t bound) {
    int limit = resource == ResourceLimit::ProcessorSeconds    ? RLIMIT_CPU
                : resource == ResourceLimit::AddressSpaceBytes ? RLIMIT_AS
                                                               : RLIMIT_NOFILE;
    rlimit both{bound, bound};
    return setrlimit(limit, &both) == 0;
}
