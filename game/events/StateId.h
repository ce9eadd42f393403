// A state's id as the shared code holds it. Each game mode numbers its states in a scoped enum
// of its own (with int32_t beneath, numbered from 0); the shared states, the Set and the context
// take any such id as a StateId and give it back as one, so that rows and calls read the mode's
// names and no shared code knows a mode's enum.
#pragma once

#include <cstdint>
#include <type_traits>

// A scoped enum with int32_t beneath: a mode's state ids.
template <class Id>
concept StateIdEnum = std::is_enum_v<Id> && !std::is_convertible_v<Id, int32_t> &&
                      std::is_same_v<std::underlying_type_t<Id>, int32_t>;

class StateId {
  public:
    // No state.
    constexpr StateId() = default;
    template <StateIdEnum Id> constexpr StateId(Id id) : value_(static_cast<int32_t>(id)) {}
    // The id of that number (as a context numbers its states); -1 for none.
    constexpr explicit StateId(int32_t value) : value_(value) {}

    // The id's number; -1 for no state.
    constexpr int32_t value() const { return value_; }
    constexpr bool operator==(const StateId&) const = default;

  private:
    int32_t value_ = -1;
};
