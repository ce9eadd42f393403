// A guard that holds one temporary resource and gives it back in release(), which its
// destructor calls, so a resource taken inside a function returns on every way out of it.
// release() may be called any number of times. Agents are not copied. The owner's thread.
#pragma once

class Agent {
  public:
    virtual ~Agent() = default;

    virtual void release() = 0;

  protected:
    Agent() = default;
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;
};
