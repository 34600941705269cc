#include "core/GameContext.h"

namespace st {

GameContext::GameContext()
    : ownLog_(std::make_unique<DebugLog>()),
      log_(ownLog_.get()),
      ownPictures_(std::make_unique<PictureStore>()),
      pictures_(ownPictures_.get()) {}

GameContext::GameContext(ProcessTag) : log_(&DebugLog::Process()), pictures_(&PictureStore::Process()) {}

GameContext::~GameContext() {
    CurrentInstance<GameContext>::Forget(this);
    // Module state (callbacks, handles) goes before the bus and log it may still reach.
    while (!locals_.empty()) locals_.pop_back();
}

GameContext& GameContext::Current() {
    GameContext* current = CurrentInstance<GameContext>::Get();
    return current ? *current : Process();
}

GameContext& GameContext::Process() {
    static GameContext context{ProcessTag{}};
    return context;
}

}  // namespace st
