#pragma once
// A line of text that comes up over the page for a few seconds and goes by itself: what a
// control says when it could not do what it offers. Its object holds the pill and the label.
#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class Toast : public ComponentT<Toast> {
public:
    /// Real seconds a line stays, paused game or not.
    static constexpr float kSeconds = 2.5f;

    Ref<Text> Line;

    /// Shows `text` for kSeconds, in place of any line still shown.
    void Show(std::string text);
    bool Showing() const { return secondsLeft_ > 0; }
    void Update() override;

private:
    float secondsLeft_ = 0;
};

}  // namespace st
