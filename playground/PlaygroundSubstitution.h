#pragma once

#include "playground/Playground.h"

namespace zm {

// The playground of a substitution. It adds nothing to the base, and nothing opens it: a substitution
// tap makes its step at once (PlaygroundMain).
class PlaygroundSubstitution : public Playground {
public:
    using Playground::Playground;
};

} // namespace zm
