// The live feed of the teachers' pages: every change the store announces goes to each open
// /api/teacher/events connection as a Server-Sent Event. A connection waits on its own queue, so
// a slow one holds back no other; one that falls too far behind is closed (its page reconnects
// and reloads the lesson).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "class/store.h"

namespace bombdrop::classroom {

// A comment line goes out at least this often, so that proxies keep the connection and a
// closed one is noticed.
inline constexpr std::chrono::seconds kHeartbeatInterval{15};

class LiveFeed {
 public:
  // What a connection receives of a change: its event's text, or nothing. The teacher's feed
  // receives every change as it is; a pupil's, his own lesson's state only.
  using Select = std::function<std::optional<std::string>(const Change&)>;

  class Subscription {
   public:
    // The next piece of the stream: a waiting event, else a heartbeat comment once
    // `heartbeat` has passed; empty when the feed has stopped or this connection fell behind.
    std::string Next(std::chrono::milliseconds heartbeat = kHeartbeatInterval);

   private:
    friend class LiveFeed;
    Select select_;
    std::function<void()> on_heartbeat_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> events_;
    bool closed_ = false;
    bool greeted_ = false;
  };

  // A new connection's queue; it receives every change delivered from now on, or what `select`
  // makes of each. `on_heartbeat` is called at its greeting and at each heartbeat, while the
  // connection is open: the pupil's feed tells the store he is still there.
  std::shared_ptr<Subscription> Subscribe(Select select = {},
                                          std::function<void()> on_heartbeat = {});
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
