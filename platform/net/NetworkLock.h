// A named lock that one process of the network namespace holds at a time, whoever its user
// and whatever its environment: the name is bound as an abstract unix socket, which the system
// frees when its holder closes it or dies. So it guards what the namespace shares, such as a
// port. One thread.
#pragma once

#include <string>

class NetworkLock {
  public:
    enum class Result { Taken, HeldElsewhere, Failed };

    explicit NetworkLock(std::string name);
    ~NetworkLock();
    NetworkLock(const NetworkLock&) = delete;
    NetworkLock& operator=(const NetworkLock&) = delete;

    // HeldElsewhere when another holder (another process, or another object of this one) has
    // it; Failed, with the system error, when the system refused.
    Result take();
    void release();
    bool held() const { return socket_ >= 0; }

  private:
    std::string name_;
    int socket_ = -1;
};
