/*
 * Falls back to one static empty token, so Current() can return a reference outside any scope.
 */
#include "runtime/Lifetime.h"

namespace st {

const LifeToken& OwnerScope::Current() {
    static const LifeToken kNone;
    return current_ ? *current_ : kNone;
}

}  // namespace st
