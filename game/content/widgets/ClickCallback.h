// Told by a button's mouse which value was clicked (radio groups, lists).
#pragma once

#include <cstdint>

class ClickCallback {
  public:
    virtual ~ClickCallback() = default;
    virtual void clicked(int32_t) {}
};
