// The HTTP server's workers: a connection goes to a waiting worker, else to a new one while
// there are fewer than the limit, else it waits its turn. So a few hundred slow connections
// do not hold up the rest, and a quiet service keeps few threads. Workers stay until
// shutdown. Any thread.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ConnectionWorkers : public httplib::TaskQueue {
  public:
    explicit ConnectionWorkers(size_t limit);

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then ends the workers.
    void shutdown() override;

  private:
    void work();

    const size_t limit_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    bool ending_ = false;
};
