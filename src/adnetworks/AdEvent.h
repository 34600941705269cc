#pragma once
// An event of a network-A ad object. Handlers run in the order added, each told the sender; one
// added with an owner is skipped once that scene object or component is gone, and an exception
// escaping a handler is logged while the others still run. Only the network raises it.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adnetworks/Recipient.h"
#include "runtime/Debug.h"
#include "runtime/Lifetime.h"

namespace st {

class AdObject;
class AdNetworkA;

template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(const AdObject& sender, const Args& args)>;

    void Add(Handler handler) { handlers_.push_back({std::move(handler), Recipient{}}); }
    void Add(LifeToken owner, Handler handler) {
        handlers_.push_back({std::move(handler), Recipient(std::move(owner))});
    }

private:
    friend class AdNetworkA;
    struct Entry {
        Handler handler;
        Recipient recipient;
    };
    void Raise(const AdObject& sender, const Args& args) const {
        const auto entries = handlers_;  // a handler may add handlers
        for (const auto& e : entries) {
            if (e.recipient.Gone() || !e.handler) continue;
            try {
                e.handler(sender, args);
            } catch (const std::exception& ex) {
                Debug::Log(std::string("Exception in an ad event handler: ") + ex.what());
            } catch (...) {
                Debug::Log("Exception in an ad event handler");
            }
        }
    }
    std::vector<Entry> handlers_;
};

}  // namespace st
