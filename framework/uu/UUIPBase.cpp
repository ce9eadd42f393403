/*
 * Records an error only while error_ is 0, so passing 0 never clears one.
 */
#include "framework/uu/UUIPBase.h"

void UUIPBase::setError(int32_t error) {
    if (error_ == 0)
        error_ = error;
}
