#pragma once
// The game's publish/subscribe bus (the current GameContext's), main thread only. Callbacks of 0 to 4 parameters
// (int32 or pointers to Object subclasses) register under '|'-separated names with a priority;
// Emit calls those of one exact name synchronously, highest priority first, equal priorities in
// registration order. A registration made inside an OwnerScope never runs once its owner is gone.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/Lifetime.h"
#include "runtime/Object.h"

namespace st {

/// One value of an emission's argument array.
using EventArg = std::variant<std::int32_t, Object*>;

/// An error raised by the bus itself; it ends the emission and reaches the caller of Emit.
class EventError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The argument array does not fit a callback's parameter list (count or type).
class EventArgumentError : public EventError {
public:
    using EventError::EventError;
};

/// A callback registered under the name whose list was being walked.
class EventListChangedError : public EventError {
public:
    using EventError::EventError;
};

namespace event_detail {

inline constexpr std::size_t kMaxParameters = 4;

/// int32 by value or const reference, or a pointer to Object or one of its subclasses.
template <class P>
concept Parameter = !std::is_rvalue_reference_v<P> &&
                    (std::same_as<std::remove_cvref_t<P>, std::int32_t> ||
                     (std::is_pointer_v<std::remove_cvref_t<P>> &&
                      std::derived_from<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>, Object>));

struct Emission {
    std::span<const EventArg> args;
    std::string_view event;
};

/// A registered callback with its parameter list erased; checks the array on every call.
using Invoker = std::function<void(const Emission&)>;

struct Listener {
    Invoker invoke;
    LifeToken owner;
    bool owned = false;  // an empty token means "no owner"; an expired one means "owner gone"

    bool OwnerGone() const { return owned && owner.expired(); }
};

[[noreturn]] void ThrowArityMismatch(std::string_view event, std::size_t expected, std::size_t given);
[[noreturn]] void ThrowTypeMismatch(std::string_view event, std::size_t index, std::string_view problem);

template <class P>
std::remove_cvref_t<P> Convert(const EventArg& arg, std::string_view event, std::size_t index) {
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<V, std::int32_t>) {
        if (const auto* value = std::get_if<std::int32_t>(&arg)) return *value;
        ThrowTypeMismatch(event, index, "is an object where the callback takes an integer");
    } else {
        const auto* object = std::get_if<Object*>(&arg);
        if (!object) ThrowTypeMismatch(event, index, "is an integer where the callback takes an object");
        if (!*object) return nullptr;
        if (auto* typed = dynamic_cast<V>(*object)) return typed;
        ThrowTypeMismatch(event, index, "is an object of another type than the callback takes");
    }
}

template <class Function>
struct Signature {
    static constexpr bool kValid = false;
};

template <class... A>
struct Signature<std::function<void(A...)>> {
    static constexpr bool kValid = sizeof...(A) <= kMaxParameters && (Parameter<A> && ...);

    // Keeps the callable itself inside the invoker, so a lambda costs one indirect call.
    template <class F>
    static Invoker Wrap(F&& callback) {
        return [fn = std::decay_t<F>(std::forward<F>(callback))](const Emission& emission) mutable {
            // Plain references, not a structured binding: clang before 16 cannot capture one.
            const std::span<const EventArg>& args = emission.args;
            const std::string_view& event = emission.event;
            if (args.size() != sizeof...(A)) ThrowArityMismatch(event, sizeof...(A), args.size());
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                // Braces convert left to right, so the first bad argument is the one reported.
                std::tuple<std::remove_cvref_t<A>...> values{Convert<A>(args[I], event, I)...};
                std::apply(fn, values);
            }
            (std::index_sequence_for<A...>{});
        };
    }
};

template <class F>
using FunctionOf = decltype(std::function{std::declval<std::decay_t<F>>()});

/// A lambda, function pointer or std::function returning void with up to 4 Parameter-s.
template <class F>
concept Callback = requires {
    typename FunctionOf<F>;
}
&&Signature<FunctionOf<F>>::kValid;

}  // namespace event_detail

class LLEvent {
public:
    static constexpr int DEFAULT_PRIORITY = 1;

    /// Registers `callback` (0 to 4 parameters; one template serves every arity) under each name
    /// of `pattern`, split at every '|' with empty pieces kept. It stays until Reset, but never
    /// runs once the owner current at registration (OwnerScope::Current()) has expired.
    template <event_detail::Callback F>
    static void On(std::string_view pattern, F&& callback, int priority = DEFAULT_PRIORITY) {
        using Signature = event_detail::Signature<event_detail::FunctionOf<F>>;
        _addCallback(pattern, Signature::Wrap(std::forward<F>(callback)), priority);
    }

    /// Calls every callback registered under exactly `pattern` with `args`
    /// (e.g. `const EventArg args[] = {this}; Emit("Game.StickDestroy", args);`). Throws
    /// EventArgumentError on a callback that does not fit `args`, EventListChangedError when a
    /// callback registered under `pattern`, and whatever a callback throws; each ends the emission.
    static void Emit(std::string_view pattern, std::span<const EventArg> args = {});

    /// Forgets every registration. An emission under way still finishes the list it walks.
    static void Reset();

private:
    explicit LLEvent(std::string_view pattern);

    static void _addCallback(std::string_view pattern, event_detail::Invoker callback, int priority);
    static void _insertForPriority(std::string_view key, event_detail::Listener callback, int priority);

    // Views into the pattern; an instance lives only while that pattern is being registered.
    std::vector<std::string_view> names;
};

}  // namespace st
