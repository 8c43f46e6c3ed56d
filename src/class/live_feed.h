// The live feed of the teachers' pages: every change the store announces goes to each open
// /api/teacher/events connection as a Server-Sent Event. A connection waits on its own queue, so
// a slow one holds back no other; one that falls too far behind is closed (its page reconnects
// and reloads the lesson).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "class/store.h"

namespace bombdrop::classroom {

// A comment line goes out at least this often, so that proxies keep the connection and a
// closed one is noticed.
inline constexpr std::chrono::seconds kHeartbeatInterval{15};

class LiveFeed {
 public:
  class Subscription {
   public:
    // The next piece of the stream: a waiting event, else a heartbeat comment once
    // `heartbeat` has passed; empty when the feed has stopped or this connection fell behind.
    std::string Next(std::chrono::milliseconds heartbeat = kHeartbeatInterval);

   private:
    friend class LiveFeed;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> events_;
    bool closed_ = false;
    bool greeted_ = false;
  };

  // A new connection's queue; it receives every change delivered from now on.
  std::shared_ptr<Subscription> Subscribe();
  void Unsubscribe(const std::shared_ptr<Subscription>& subscription);
  // Queues the change for every connection.
  void Deliver(const Change& change);
  // Ends every connection's stream, now and for those that subscribe later: done before the
  // HTTP server waits for its threads to finish.
  void Stop();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  bool stopped_ = false;
};

// The event as its lines on the stream.
std::string EventText(const Change& change);

}  // namespace bombdrop::classroom
