#pragma once
// What ad network B reports, and to whom: its error kinds (with the names written to logs and
// analytics), the completion state of a show, and the listener interfaces. A listener
// that is a scene object or component hears nothing once destroyed; any other listener must
// outlive the reports addressed to it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Lifetime.h"

namespace st {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, NoFill, InternalError, InvalidArgument, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Skipped, Completed };

std::string_view ErrorName(InitializationError error);
std::string_view ErrorName(LoadError error);
std::string_view ErrorName(ShowError error);
std::string_view StateName(ShowCompletionState state);

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
    virtual void OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
    /// When set, neither callback runs once that scene object or component is gone.
    std::optional<LifeToken> owner;
};

}  // namespace st
