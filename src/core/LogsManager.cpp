/*
 * Forwards each event to whichever of the two services the current GameContext holds, each call in
 * its own guard, so a throw from the first does not keep the event from the second.
 */
#include "core/LogsManager.h"

#include <exception>
#include <string>

#include "core/GameContext.h"
#include "runtime/Debug.h"

namespace st {

namespace {

// The second handler takes throws not derived from std::exception, which carry no message to log.
template <typename Call>
void Contained(std::string_view service, std::string_view event, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::Log("Analytics: the " + std::string(service) + " service failed on \"" + std::string(event) +
                   "\": " + e.what());
    } catch (...) {
        Debug::Log("Analytics: the " + std::string(service) + " service failed on \"" + std::string(event) + "\"");
    }
}

}  // namespace

void LogsManager::LogEvent(std::string_view name, std::optional<AnalyticsParams> parameters) {
    const AnalyticsServices& services = GameContext::Current().Analytics();
    // Loaded once into a local, so the null test and the call use the same pointer even if
    // SetServices runs in between.
    if (PrimaryAnalyticsService* primary = services.primary.load()) {
        Contained("primary", name, [&] { primary->LogEvent(name); });
    }
    if (SecondaryAnalyticsService* secondary = services.secondary.load()) {
        // The pointer refers to this call's own `parameters` and dies with it; null means the
        // event came without any.
        Contained("secondary", name, [&] { secondary->LogEvent(name, parameters ? &*parameters : nullptr); });
    }
}

void LogsManager::SetServices(PrimaryAnalyticsService* primary, SecondaryAnalyticsService* secondary) {
    AnalyticsServices& services = GameContext::Current().Analytics();
    services.primary = primary;
    services.secondary = secondary;
}

SecondaryAnalyticsService* LogsManager::Secondary() { return GameContext::Current().Analytics().secondary.load(); }

}  // namespace st
