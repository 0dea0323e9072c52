// HandoffQueue: a fixed ring of items passed from thread to thread. push()
// waits while the ring is full, pop() while it is empty; after close() both
// return false once nothing is left to take. Its room is made once, so
// handing over allocates nothing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace desktop {

template <typename T>
class HandoffQueue {
public:
    explicit HandoffQueue(size_t capacity) : items_(capacity > 0 ? capacity : 1) {}

    bool push(T item) {
        std::unique_lock<std::mutex> lock(mutex_);
        notFull_.wait(lock, [this] { return closed_ || count_ < items_.size(); });
        if (closed_) return false;
        items_[(first_ + count_) % items_.size()] = std::move(item);
        ++count_;
        notEmpty_.notify_one();
        return true;
    }

    bool pop(T& item) {
        std::unique_lock<std::mutex> lock(mutex_);
        notEmpty_.wait(lock, [this] { return closed_ || count_ > 0; });
        if (count_ == 0) return false;
        item = std::move(items_[first_]);
        first_ = (first_ + 1) % items_.size();
        --count_;
        notFull_.notify_one();
        return true;
    }

    // No more pushes; what is in the ring can still be popped.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        notFull_.notify_all();
        notEmpty_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable notFull_, notEmpty_;
    std::vector<T> items_;
    size_t first_ = 0, count_ = 0;
    bool closed_ = false;
};

}  // namespace desktop
