/*
 * Passes each event to two service pointers held in atomics, the primary first. Each call runs in
 * its own guard, so a throw from one service cannot keep the event from the other.
 */
#include "core/LogsManager.h"

#include <atomic>
#include <exception>
#include <string>

#include "runtime/Debug.h"

namespace st {

namespace {

std::atomic<PrimaryAnalyticsService*> gPrimary{nullptr};
std::atomic<SecondaryAnalyticsService*> gSecondary{nullptr};

template <typename Call>
void Contained(std::string_view service, std::string_view event, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::Log("Analytics: the " + std::string(service) + " service failed on \"" + std::string(event) +
                   "\": " + e.what());
    } catch (...) {
        // A thrown value that is not a std::exception has no what() to add.
        Debug::Log("Analytics: the " + std::string(service) + " service failed on \"" + std::string(event) + "\"");
    }
}

}  // namespace

void LogsManager::LogEvent(std::string_view name, std::optional<AnalyticsParams> parameters) {
    // Loaded once into a local, so the pointer tested is the pointer called even if SetServices
    // swaps it meanwhile.
    if (PrimaryAnalyticsService* primary = gPrimary.load()) {
        Contained("primary", name, [&] { primary->LogEvent(name); });
    }
    if (SecondaryAnalyticsService* secondary = gSecondary.load()) {
        // Absent parameters arrive as null, an empty set as a non-null pointer.
        Contained("secondary", name, [&] { secondary->LogEvent(name, parameters ? &*parameters : nullptr); });
    }
}

void LogsManager::SetServices(PrimaryAnalyticsService* primary, SecondaryAnalyticsService* secondary) {
    gPrimary = primary;
    gSecondary = secondary;
}

SecondaryAnalyticsService* LogsManager::Secondary() { return gSecondary.load(); }

}  // namespace st
