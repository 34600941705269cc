#pragma once
// The values that ad network A takes and reports: the load request, the arguments of its
// events, the reward, and the size and place of a banner.
#include <string>
#include <utility>

namespace st {

/// A load request; this network takes no options.
struct AdRequest {};

struct EventArgs {};

class LoadAdError {
public:
    explicit LoadAdError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

class AdError {
public:
    explicit AdError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

struct InitializationStatus {};

struct AdSize {
    int width;
    int height;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

}  // namespace st
