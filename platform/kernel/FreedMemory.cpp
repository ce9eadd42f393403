/*
 * Trims the heap through glibc, keeping no padding at its top.
 */
#include "platform/kernel/FreedMemory.h"

#include <malloc.h>

void HandBackFreedMemory() {
    malloc_trim(0);
}
