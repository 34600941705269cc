/*
 * Turns network B's error kinds and completion states into fixed names. The views refer to string
 * literals, so they stay valid for the whole run and callers need not copy them.
 */
#include "adnetworks/AdNetworkBTypes.h"

namespace st {

std::string_view ErrorName(InitializationError error) {
    switch (error) {
        case InitializationError::Unknown: return "Unknown";
        case InitializationError::InternalError: return "InternalError";
        case InitializationError::InvalidArgument: return "InvalidArgument";
        case InitializationError::AdBlockerDetected: return "AdBlockerDetected";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new error lacks a name.
    return "Unknown";
}

std::string_view ErrorName(LoadError error) {
    switch (error) {
        case LoadError::Unknown: return "Unknown";
        case LoadError::NoFill: return "NoFill";
        case LoadError::InternalError: return "InternalError";
        case LoadError::InvalidArgument: return "InvalidArgument";
        case LoadError::Timeout: return "Timeout";
    }
    return "Unknown";
}

std::string_view ErrorName(ShowError error) {
    switch (error) {
        case ShowError::NotInitialized: return "NotInitialized";
        case ShowError::NotReady: return "NotReady";
        case ShowError::VideoPlayerError: return "VideoPlayerError";
        case ShowError::InvalidArgument: return "InvalidArgument";
        case ShowError::NoConnection: return "NoConnection";
        case ShowError::AlreadyShowing: return "AlreadyShowing";
        case ShowError::InternalError: return "InternalError";
    }
    // ShowError has no Unknown, so a value outside the enumerators falls back to InternalError.
    return "InternalError";
}

// Any value other than Completed reads as Skipped.
std::string_view StateName(ShowCompletionState state) {
    return state == ShowCompletionState::Completed ? "Completed" : "Skipped";
}

}  // namespace st
