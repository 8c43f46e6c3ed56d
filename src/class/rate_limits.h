// Per-address limits on joins and posts: a token bucket for each address, so that a pupil's
// program resending its queue after the network came back passes, and a flood from one address
// does not fill the database. Safe to call from many threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bombdrop::classroom {

struct BucketSize {
  double burst;       // requests at once
  double per_second;  // requests a second after that
};
// A pupil joins once a lesson; a classroom that shares one address (a school's own proxy is then
// named with --trust-proxy) still joins at its pace.
inline constexpr BucketSize kJoinLimit = {20, 1};
// A pupil drops once every few seconds; a queue kept while the server was away comes at once.
inline constexpr BucketSize kPostLimit = {100, 10};

class RateLimit {
 public:
  explicit RateLimit(BucketSize size) : size_(size) {}
  // Whether a request from `address` may go on at `now`; when not, `retry_after_s` is the whole
  // number of seconds until it may.
  bool Take(const std::string& address, std::chrono::steady_clock::time_point now,
            int& retry_after_s);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point updated;
  };
  void ForgetFullBuckets(std::chrono::steady_clock::time_point now);

  BucketSize size_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace bombdrop::classroom
