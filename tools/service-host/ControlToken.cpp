#include "tools/service-host/ControlToken.h"

#include "platform/core/Digest.h"

namespace zm {

ControlToken::ControlToken()
    : m_text(core::uuidString()) {}

bool ControlToken::admits(std::string_view authorization) const {
    constexpr std::string_view kScheme = "Bearer ";
    if (!authorization.starts_with(kScheme) || authorization.size() != kScheme.size() + m_text.size())
        return false;
    authorization.remove_prefix(kScheme.size());
    // Compared in full whatever differs, so that the time taken tells nothing of the token.
    unsigned char difference = 0;
    for (size_t i = 0; i < m_text.size(); ++i)
        difference |= static_cast<unsigned char>(authorization[i] ^ m_text[i]);
    return difference == 0;
}

} // namespace zm
