// Intrusive reference counting for everything the scene graph shares.
//
// A Ref starts with a count of zero: whoever takes it first (a RefPtr, a
// parent node, the action manager) owns it. When the count drops back to zero
// the object deletes itself. Game code never calls delete: it holds RefPtr or
// lets the node tree own its nodes.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    // Deletes the object when the last owner lets go.
    void release() {
        if (--refCount_ == 0) delete this;
    }
    int referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refCount_ = 0;
};

// An owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        T* old = p_;
        p_ = nullptr;
        if (old) old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator!=(const RefPtr& o) const { return p_ != o.p_; }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator!=(const T* o) const { return p_ != o; }

private:
    T* p_ = nullptr;
};

// A hold on an object for the length of a call that may let it go (a
// callback removing the node it runs on). An object nobody owns yet gets
// none: holding it would delete it when the hold ends.
template <class T>
RefPtr<T> keepAlive(T* object) {
    return object && object->referenceCount() > 0 ? RefPtr<T>(object) : RefPtr<T>();
}

}  // namespace engine
