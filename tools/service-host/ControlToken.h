#pragma once

#include <string>
#include <string_view>

namespace zm {

// The key to a stand-in service's control routes (the listing of what it holds, its scripted
// answers), which belong to the person who runs the service and not to anyone who can reach its port:
// made afresh at each start, printed with the address, and asked of every control request as
// "Authorization: Bearer TOKEN".
class ControlToken {
public:
    // A new random one.
    ControlToken();

    const std::string& text() const { return m_text; }
    // Whether the value of a request's Authorization field carries this token.
    bool admits(std::string_view authorization) const;

private:
    std::string m_text;
};

} // namespace zm
