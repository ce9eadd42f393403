/*
 * Maps each ResourceLimit to its setrlimit resource and changes the calling process's bounds:
 * lowering sets the soft and hard bound together, raising lifts only the soft one.
 */
#include "platform/kernel/ResourceLimits.h"

#include <sys/resource.h>

namespace {

int systemResource(ResourceLimit resource) {
    return resource == ResourceLimit::ProcessorSeconds    ? RLIMIT_CPU
           : resource == ResourceLimit::AddressSpaceBytes ? RLIMIT_AS
                                                          : RLIMIT_NOFILE;
}

} // namespace

bool LimitOwnResource(ResourceLimit resource, std::uint64_t bound) {
    // The hard bound has to come down too, or the process could lift its soft bound back up to it.
    rlimit both{bound, bound};
    return setrlimit(systemResource(resource), &both) == 0;
}

bool RaiseOwnResourceToMaximum(ResourceLimit resource) {
    rlimit bounds{};
    if (getrlimit(systemResource(resource), &bounds) != 0)
        return false;
    if (bounds.rlim_cur == bounds.rlim_max)
        return true;
    bounds.rlim_cur = bounds.rlim_max;
    return setrlimit(systemResource(resource), &bounds) == 0;
}
