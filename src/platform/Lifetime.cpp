/*
 * Each thread has its own current owner; nested scopes save the one they replace and restore it on
 * exit.
 */
#include "platform/Lifetime.h"

namespace st {

namespace {
thread_local LifeToken tCurrentOwner;
}

OwnerScope::OwnerScope(LifeToken owner) : previous_(std::move(tCurrentOwner)) {
    tCurrentOwner = std::move(owner);
}

OwnerScope::~OwnerScope() { tCurrentOwner = std::move(previous_); }

const LifeToken& OwnerScope::Current() { return tCurrentOwner; }

}  // namespace st
