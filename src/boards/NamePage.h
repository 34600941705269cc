#pragma once
// The page where the player chooses the name the boards show, once: typed on its keypad, checked
// for its form here and registered with the server, which may refuse it (the refusal is shown as
// the server words it). On success the id's token and the name are kept, and the page closes.
#include <functional>
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class BoardLink;

class NamePage : public ComponentT<NamePage> {
public:
    static constexpr std::size_t kMaxLength = 16;

    // Set in the scene.
    Ref<BoardLink> Link;
    Ref<Text> Typed, Line;

    /// Shows the page; `then` runs once a name is registered.
    void Open(std::function<void()> then);
    void Close();
    void Type(char c);
    void Erase();
    void Submit();

    const std::string& Name() const { return name_; }

private:
    void Register(bool newIdOnTaken);
    void Show();

    std::string name_;
    std::string line_;
    bool waiting_ = false;
    std::function<void()> then_;
};

}  // namespace st
