// What an "Anim Event" command calls back: the molecule that owns an animation. Each
// callback object keeps a shared life cell that its destructor clears, so a command queued
// before its target was deleted finds the target gone and does nothing. Stage thread only.
#pragma once

#include <cstdint>
#include <memory>

class CommandCallbackClass {
  public:
    CommandCallbackClass() : life_(std::make_shared<CommandCallbackClass*>(this)) {}
    virtual ~CommandCallbackClass() { *life_ = nullptr; }

    virtual void onAnimEvent(int16_t index) = 0;

    // Points at this object while it lives, then at null.
    std::shared_ptr<CommandCallbackClass*> life() const { return life_; }

    CommandCallbackClass(const CommandCallbackClass&) = delete;
    CommandCallbackClass& operator=(const CommandCallbackClass&) = delete;

  private:
    std::shared_ptr<CommandCallbackClass*> life_;
};
