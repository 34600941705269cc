#pragma once
// Which object of type T is current: the one a Scope made current on the calling thread, else the
// one last made current on any thread (so code between a game's frames still reaches that game),
// else none. An object that goes must Forget itself first. For objects used on the main thread.
#include <atomic>

namespace st {

template <class T>
class CurrentInstance {
public:
    static T* Get() { return thread_ ? thread_ : last_.load(std::memory_order_acquire); }

    /// `gone` stops being the fallback of threads without a current one.
    static void Forget(T* gone) {
        T* expected = gone;
        last_.compare_exchange_strong(expected, nullptr);
    }

    class Scope {
    public:
        explicit Scope(T& object) : previous_(thread_) {
            thread_ = &object;
            last_.store(&object, std::memory_order_release);
        }
        ~Scope() {
            thread_ = previous_;
            if (previous_) last_.store(previous_, std::memory_order_release);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* previous_;
    };

private:
    static inline thread_local T* thread_ = nullptr;
    static inline std::atomic<T*> last_{nullptr};
};

}  // namespace st
