#pragma once
// Timed routines: C++20 coroutines owned by a component and advanced by the world between
// frames. A routine may only await WaitSeconds (game time) and NextFrame; it ends silently
// when its owner is hidden or destroyed.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Emscripten's libc++ 13 has only the coroutine TS header, and its clang looks there too.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <exception>
#include <utility>

namespace st {

struct WaitSeconds {
    float seconds;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        double wakeTime = 0;      // Seconds: resume once game time reaches it
        long long wakeFrame = 0;  // Frame: resume in a later frame than this
        const double* clock = nullptr;
        const long long* frame = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            wakeTime = (clock ? *clock : 0) + static_cast<double>(w.seconds);
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            wakeFrame = frame ? *frame : 0;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    promise_type& Promise() const { return handle_.promise(); }
    /// Whether the routine's wait is over at game time `now` in frame `frame`.
    bool Ready(double now, long long frame) const;
    /// Runs to the next wait or the end; an exception escaping the body is rethrown here.
    void Resume();

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

inline bool Routine::Ready(double now, long long frame) const {
    if (Done()) return false;
    const auto& p = handle_.promise();
    switch (p.wait) {
        case promise_type::Wait::None: return true;
        // A small tolerance so that waits that are whole numbers of frames do not slip a frame.
        case promise_type::Wait::Seconds: return now + 1e-5 >= p.wakeTime;
        case promise_type::Wait::Frame: return frame > p.wakeFrame;
    }
    return true;
}

inline void Routine::Resume() {
    if (Done()) return;
    handle_.promise().wait = promise_type::Wait::None;
    handle_.resume();
    if (auto e = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(e);
}

}  // namespace st
