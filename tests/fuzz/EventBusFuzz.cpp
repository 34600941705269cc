// Programs of registrations and emissions on the bus, decoded from the input: callbacks of
// several parameter lists on a few names, some owned by objects that go away, some registering,
// emitting or resetting from inside an emission, and argument arrays that fit them or not. Only
// the bus's own errors may reach the emitter, each callback gets exactly the values emitted, and
// none runs once its owner is gone.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/LLEvent.h"
#include "fuzz/FuzzCheck.h"
#include "runtime/Lifetime.h"
#include "runtime/Object.h"

namespace st {
namespace {

using fuzz::Check;

struct Stick : Object {};
struct Other : Object {};

constexpr int kMaxOps = 64;
constexpr int kMaxDepth = 4;

bool Same(const EventArg& arg, std::int32_t value) {
    const auto* held = std::get_if<std::int32_t>(&arg);
    return held && *held == value;
}

bool Same(const EventArg& arg, const Object* value) {
    const auto* held = std::get_if<Object*>(&arg);
    return held && *held == value;
}

class Program {
public:
    explicit Program(FuzzedDataProvider& in) : in_(in) {
        for (auto& owner : owners_) owner = std::make_unique<Object>();
    }

    void Run() {
        for (int op = 0; op < kMaxOps && in_.remaining_bytes() > 0; ++op) Step();
    }

private:
    // One operation at the top level, where the bus's errors end up.
    void Step() {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0: Register(); break;
            case 1: try { Emit();
                } catch (const EventError&) {
                    // The bus's own refusal, as documented; anything else escapes.
                }
                break;
            case 2: names_.push_back(in_.ConsumeRandomLengthString(24)); break;
            default: Replace(in_.ConsumeIntegral<std::uint8_t>()); break;
        }
    }

    const std::string& Name() { return names_[in_.ConsumeIntegralInRange<std::size_t>(0, names_.size() - 1)]; }

    // A pattern of one to three names; the empty name and repeats are allowed.
    std::string Pattern() {
        std::string pattern = Name();
        for (int n = in_.ConsumeIntegralInRange(0, 2); n > 0; --n) pattern += '|' + Name();
        return pattern;
    }

    // The owner's object dies (its registrations must never run again) and a new one takes its slot.
    void Replace(std::uint8_t slot) { owners_[slot % owners_.size()] = std::make_unique<Object>(); }

    Object* ArgObject() {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0: return nullptr;
            case 1: return &stick_;
            case 2: return &other_;
            default: return &plain_;
        }
    }

    void Emit() {
        const std::string name = in_.ConsumeBool() ? Pattern() : Name();
        std::vector<EventArg> args;
        for (int n = in_.ConsumeIntegralInRange(0, 5); n > 0; --n) {
            if (in_.ConsumeBool())
                args.emplace_back(in_.ConsumeIntegral<std::int32_t>());
            else
                args.emplace_back(ArgObject());
        }
        emitting_.push_back(args);
        struct Pop {
            std::vector<std::span<const EventArg>>& stack;
            ~Pop() { stack.pop_back(); }
        } pop{emitting_};
        LLEvent::Emit(name, args);
    }

    void Register() {
        const std::string pattern = Pattern();
        const int priority = in_.ConsumeIntegralInRange(-2, 2);
        const bool owned = in_.ConsumeBool();
        const LifeToken owner =
            owned ? owners_[in_.ConsumeIntegralInRange<std::size_t>(0, owners_.size() - 1)]->Lifetime() : LifeToken{};
        const OwnerScope scope(owner);
        switch (in_.ConsumeIntegralInRange(0, 6)) {
            case 0: On<>(pattern, priority, owner, owned); break;
            case 1: On<std::int32_t>(pattern, priority, owner, owned); break;
            case 2: On<Object*>(pattern, priority, owner, owned); break;
            case 3: On<Stick*>(pattern, priority, owner, owned); break;
            case 4: On<const std::int32_t&, Other*>(pattern, priority, owner, owned); break;
            case 5: On<std::int32_t, Stick*, std::int32_t>(pattern, priority, owner, owned); break;
            default: On<Object*, std::int32_t, Stick*, Other*>(pattern, priority, owner, owned); break;
        }
    }

    template <class... A>
    void On(const std::string& pattern, int priority, LifeToken owner, bool owned) {
        LLEvent::On(
            pattern,
            [this, owner, owned](A... values) {
                Check(!owned || !owner.expired(), "a callback ran after its owner was gone");
                const std::span<const EventArg> args = emitting_.back();
                Check(args.size() == sizeof...(A), "a callback ran with another number of arguments");
                std::size_t i = 0;
                (Check(Same(args[i++], values), "a callback got another value than emitted"), ...);
                React();
            },
            priority);
    }

    // What a callback does besides checking what it got, decided by the input as it runs.
    void React() {
        if (in_.remaining_bytes() == 0) return;
        switch (in_.ConsumeIntegralInRange(0, 7)) {
            case 0: Register(); break;
            case 1:
                if (emitting_.size() < kMaxDepth) Emit();
                break;
            case 2: LLEvent::Reset(); break;
            case 3: Replace(in_.ConsumeIntegral<std::uint8_t>()); break;
            default: break;
        }
    }

    FuzzedDataProvider& in_;
    std::vector<std::string> names_{"", "a", "b", "Game.StickDestroy", "Game.StickDestroz"};
    std::array<std::unique_ptr<Object>, 3> owners_;
    Stick stick_;
    Other other_;
    Object plain_;
    std::vector<std::span<const EventArg>> emitting_;  // the argument arrays of the emissions under way
};

}  // namespace
}  // namespace st

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    st::LLEvent::Reset();
    {
        st::Program program(in);
        program.Run();
        // The callbacks refer to the program: none may outlive it.
        st::LLEvent::Reset();
    }
    return 0;
}
