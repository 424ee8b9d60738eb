#include "platform/core/Activation.h"

#include <cstdlib>

namespace tev::platform {

bool IsActivationToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxActivationLength) return false;
    for (const char c : token)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string InheritedActivation() {
    const char* value = std::getenv(std::string(kActivationVariable).c_str());
    return value && IsActivationToken(value) ? std::string(value) : std::string();
}

std::vector<std::string> ActivationEnvironment(std::string_view token) {
    if (!IsActivationToken(token)) return {};
    return {std::string(kActivationVariable) + "=" + std::string(token)};
}

}  // namespace tev::platform
