// Handles: the only way one component keeps hold of another object or
// component. A handle reads as empty once its target is destroyed.
#pragma once

#include <memory>
#include <type_traits>

namespace vx {

// Shared between a target and every handle to it; the target clears `alive`
// when it is destroyed.
struct HandleBlock {
    bool alive = true;
};

// Base of everything a handle can point at (objects and components).
class Handled {
public:
    Handled() : block_(std::make_shared<HandleBlock>()) {}
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { block_->alive = false; }
    const std::shared_ptr<HandleBlock>& handleBlock() const { return block_; }
    bool isAlive() const { return block_->alive; }

protected:
    void markDead() { block_->alive = false; }

private:
    std::shared_ptr<HandleBlock> block_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : block_(other.block()), ptr_(other.rawUnchecked()) {}

    void reset(T* target = nullptr) {
        if (target) {
            block_ = target->handleBlock();
            ptr_ = target;
        } else {
            block_.reset();
            ptr_ = nullptr;
        }
    }
    // The target, or nullptr once it was destroyed (or when never set).
    T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<HandleBlock>& block() const { return block_; }
    T* rawUnchecked() const { return ptr_; }

private:
    std::shared_ptr<HandleBlock> block_;
    T* ptr_ = nullptr;
};

}  // namespace vx
