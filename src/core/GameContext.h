#pragma once
// Everything one game shares among its pieces without holding each other: the event bus, the
// analytics services, the stick texture store, the debug log and the UI pictures. The static
// services (LLEvent, LogsManager, TextureManager, Debug, UiTextures, Fade) act on the current
// context: the one a Scope made current on this thread, else the one last made current, else the
// process's own. So two games live in one process, each making its context current around its
// frames; a game alone in its process is reached between its frames too.
#include <memory>
#include <utility>
#include <vector>

#include "core/AnalyticsServices.h"
#include "core/EventBus.h"
#include "core/StickTextureStore.h"
#include "runtime/CurrentInstance.h"
#include "runtime/DebugLog.h"
#include "runtime/PictureStore.h"

namespace st {

class GameContext {
public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    static GameContext& Current();
    /// The context of code that made none current (most tests, and the process before a game).
    static GameContext& Process();

    /// While alive, `context` is this thread's current context (with its log and pictures).
    class Scope {
    public:
        explicit Scope(GameContext& context) : context_(context), log_(context.Log()), pictures_(context.Pictures()) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CurrentInstance<GameContext>::Scope context_;
        DebugLog::Scope log_;
        PictureStore::Scope pictures_;
    };

    EventBus& Bus() { return bus_; }
    AnalyticsServices& Analytics() { return analytics_; }
    StickTextureStore& Textures() { return textures_; }
    DebugLog& Log() { return *log_; }
    PictureStore& Pictures() { return *pictures_; }

    /// State of a module above core that belongs to one game (the fade's cached instance):
    /// made on first use, gone with the context.
    template <class T>
    T& Local();

private:
    struct ProcessTag {};
    explicit GameContext(ProcessTag);

    template <class T>
    static inline const char kLocalKey = 0;  // its address names T without RTTI

    struct LocalSlot {
        const void* key;
        std::shared_ptr<void> value;
    };

    EventBus bus_;
    AnalyticsServices analytics_;
    StickTextureStore textures_;
    std::unique_ptr<DebugLog> ownLog_;  // none in the process's context, which uses the process's log
    DebugLog* log_;
    std::unique_ptr<PictureStore> ownPictures_;
    PictureStore* pictures_;
    std::vector<LocalSlot> locals_;
};

template <class T>
T& GameContext::Local() {
    for (const LocalSlot& slot : locals_) {
        if (slot.key == &kLocalKey<T>) return *static_cast<T*>(slot.value.get());
    }
    auto value = std::make_shared<T>();
    T& made = *value;
    locals_.push_back({&kLocalKey<T>, std::move(value)});
    return made;
}

}  // namespace st
