// A mouse interpreter that posts a command for the events that count: those whose button
// flags, masked, equal the expected value (by default: a button went down). Stage thread
// only; owns its command.
#pragma once

#include "framework/mm/stage/MMMouseInterpreter.h"

#include <cstdint>

class MMCommand;

class MMStandardMouseInterpreter : public MMMouseInterpreter {
  public:
    // Takes the command (none fires nothing).
    MMStandardMouseInterpreter(MMStage* stage, MMCommand* command = nullptr,
                               MMCursor* cursor = nullptr)
        : MMMouseInterpreter(stage, cursor), command_(command) {}
    ~MMStandardMouseInterpreter() override;

    bool matches(const MMStageEvent& event) const { return (event.flags() & mask_) == expected_; }
    // Posts the command when there is one.
    void fire();

    // Takes the command; the old one is deleted.
    void setCommand(MMCommand* command);
    MMCommand* getCommand() const { return command_; }
    void setMatch(uint32_t mask, uint32_t expected) {
        mask_ = mask;
        expected_ = expected;
    }

  private:
    uint32_t mask_ = MMStageEvent::BUTTON_PRESSED;
    uint32_t expected_ = MMStageEvent::BUTTON_PRESSED;
    MMCommand* command_;
};
