#include "class/live_feed.h"

#include <algorithm>

namespace bombdrop::classroom {
namespace {

// Events queued for one connection beyond which it is closed rather than kept growing.
constexpr std::size_t kMaxQueued = 10000;

}  // namespace

std::string EventText(const Change& change) {
  // The JSON is written on one line: a newline in it would end the data field.
  std::string text = "event: " + change.kind + "\ndata: ";
  // A change too long for the store to carry comes without its JSON: the page reloads the lesson.
  if (change.json.empty()) {
    text += "{\"lesson\":" + std::to_string(change.lesson_id) + ",\"reload\":true}";
  }
  for (char c : change.json) text += (c == '\n' || c == '\r') ? ' ' : c;
  text += "\n\n";
  return text;
}

std::string LiveFeed::Subscription::Next(std::chrono::milliseconds heartbeat) {
  std::unique_lock lock(mutex_);
  if (!greeted_) {
    // The first bytes tell the page (and a test) that it receives from now on.
    greeted_ = true;
    lock.unlock();
    if (on_heartbeat_) on_heartbeat_();
    return ": connected\n\n";
  }
  ready_.wait_for(lock, heartbeat, [&] { return closed_ || !events_.empty(); });
  if (closed_) return {};
  if (events_.empty()) {
    lock.unlock();
    if (on_heartbeat_) on_heartbeat_();
    return ": heartbeat\n\n";
  }
  std::string text;
  while (!events_.empty()) {
    text += std::move(events_.front());
    events_.pop_front();
  }
  return text;
}

std::shared_ptr<LiveFeed::Subscription> LiveFeed::Subscribe(Select select,
                                                            std::function<void()> on_heartbeat) {
  auto subscription = std::make_shared<Subscription>();
  subscription->select_ = std::move(select);
  subscription->on_heartbeat_ = std::move(on_heartbeat);
  std::lock_guard lock(mutex_);
  if (stopped_) {
    subscription->closed_ = true;
  } else {
    subscriptions_.push_back(subscription);
  }
  return subscription;
}

void LiveFeed::Unsubscribe(const std::shared_ptr<Subscription>& subscription) {
  std::lock_guard lock(mutex_);
  std::erase(subscriptions_, subscription);
}

void LiveFeed::Deliver(const Change& change) {
  const std::string text = EventText(change);
  std::lock_guard lock(mutex_);
  for (const auto& subscription : subscriptions_) {
    std::optional<std::string> selected;
    if (subscription->select_) {
      selected = subscription->select_(change);
      if (!selected) continue;
    }
    {
      std::lock_guard queue_lock(subscription->mutex_);
      if (subscription->events_.size() >= kMaxQueued) {
        subscription->closed_ = true;
      } else {
        subscription->events_.push_back(selected ? std::move(*selected) : text);
      }
    }
    subscription->ready_.notify_one();
  }
}

void LiveFeed::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  for (const auto& subscription : subscriptions_) {
    {
      std::lock_guard queue_lock(subscription->mutex_);
      subscription->closed_ = true;
    }
    subscription->ready_.notify_one();
  }
  subscriptions_.clear();
}

}  // namespace bombdrop::classroom
