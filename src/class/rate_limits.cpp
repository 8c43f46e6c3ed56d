/*
 * Refills each address's token bucket lazily from the time since its last request, so no timer is
 * needed, and takes one token for each request let through.
 */
#include "class/rate_limits.h"

#include <algorithm>
#include <cmath>

namespace bombdrop::classroom {
namespace {

// Beyond this many addresses the full buckets are dropped: a full bucket is what a new one is.
constexpr std::size_t kBucketsKept = 10000;

}  // namespace

bool RateLimit::Take(const std::string& address, std::chrono::steady_clock::time_point now,
                     int& retry_after_s) {
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= kBucketsKept) ForgetFullBuckets(now);
  auto [it, made] = buckets_.try_emplace(address, Bucket{size_.burst, now});
  Bucket& bucket = it->second;
  if (!made) {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    // The caller reads now before the lock, so another thread may already have stored a later
    // time: a negative gap counts as zero.
    bucket.tokens =
        std::min(size_.burst, bucket.tokens + std::max(0.0, seconds) * size_.per_second);
    bucket.updated = now;
  }
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return true;
  }
  // With 0.5 tokens at 10 a second the wait is 0.05 s, told as 1.
  retry_after_s = std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / size_.per_second)));
  return false;
}

void RateLimit::ForgetFullBuckets(std::chrono::steady_clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) {
    const double seconds = std::chrono::duration<double>(now - entry.second.updated).count();
    return entry.second.tokens + seconds * size_.per_second >= size_.burst;
  });
}

}  // namespace bombdrop::classroom
