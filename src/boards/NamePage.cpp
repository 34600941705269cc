/*
 * Edits a name key by key, checks its form and registers it, then keeps the result and closes.
 * Submit hands over to Register, whose answer finishes the page, tries once more under a new id,
 * or puts the server's words on the page.
 */
#include "boards/NamePage.h"

#include "boards/BoardLink.h"
#include "boards/BoardPlayer.h"
#include "runtime/World.h"

namespace st {

void NamePage::Open(std::function<void()> then) {
    then_ = std::move(then);
    name_ = BoardPlayer(world().prefs()).Name();
    line_ = "3 to 16 letters, digits, spaces, - _ .";
    waiting_ = false;
    gameObject().SetActive(true);
    Show();
}

void NamePage::Close() {
    waiting_ = false;
    gameObject().SetActive(false);
}

void NamePage::Type(char c) {
    if (waiting_ || name_.size() >= kMaxLength) return;
    name_ += c;
    Show();
}

void NamePage::Erase() {
    if (waiting_ || name_.empty()) return;
    name_.pop_back();
    Show();
}

void NamePage::Submit() {
    if (waiting_) return;
    if (const std::string problem = NameFormProblem(name_); !problem.empty()) {
        line_ = problem;
        Show();
        return;
    }
    Register(true);
}

void NamePage::Register(bool newIdOnTaken) {
    auto client = Link ? Link->Client() : nullptr;
    if (!client) {
        line_ = "The boards are off in this build";
        Show();
        return;
    }
    // While this is set, Type, Erase and Submit do nothing, so the keypad can't change the name
    // being registered.
    waiting_ = true;
    line_ = "Asking the boards\u2026";
    Show();
    BoardPlayer player(world().prefs());
    Ref<NamePage> self = *this;
    client->Register(player.Id(), name_, [self, newIdOnTaken](Registration reg) {
        if (!self || !self->waiting_) return;
        self->waiting_ = false;
        BoardPlayer player(self->world().prefs());
        if (reg.ok) {
            // Keeps the name from the server's answer, not the typed one.
            player.Keep(reg.name, reg.token);
            // Taken out of the page first, so the callback runs once, with the page already
            // hidden.
            auto then = std::move(self->then_);
            self->Close();
            if (then) then();
            return;
        }
        // The server knows this id already but this device lost its token: a new player.
        if (reg.code == "id-taken" && newIdOnTaken) {
            player.NewId();
            // Passing false limits this to one retry: a second "id-taken" falls through to the
            // line below.
            self->Register(false);
            return;
        }
        self->line_ = reg.line;
        self->Show();
    });
}

void NamePage::Show() {
    if (Typed) Typed->text = name_.empty() ? "_" : name_;
    if (Line) Line->text = line_;
}

}  // namespace st
