#pragma once
// The line of best scores on the home page, "BEST  SOLO 54  ·  STACK 12", read from the store each
// time the page comes up (a game may have set one since); the games without a best yet are left
// out, and with none at all the line is empty.
#include <string>

#include "runtime/Component.h"

namespace st {

class PreferenceStore;

class BestScoresLine : public ComponentT<BestScoresLine> {
public:
    static std::string Compose(const PreferenceStore& prefs);

    void OnEnable() override;
};

}  // namespace st
