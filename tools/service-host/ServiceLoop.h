#pragma once

#include "platform/core/Result.h"

#include <functional>
#include <string>

namespace zm {

class ControlToken;
class LoopbackHttpServer;

// Binds `server` to 127.0.0.1 at `port` (0: a free port), then runs `setUp`, which makes what the
// server's handler answers with (the program's database and service), prints "listening on
// SCHEME://127.0.0.1:PORT, control token TOKEN" and serves until SIGINT or SIGTERM. The port comes
// first: a program that cannot have it makes nothing, no database file. Answers the program's exit
// status; errors (of the binding, or the one `setUp` answers) are printed after `program`. Call it
// before any thread of the program starts, so that no thread but its own takes the end signals.
int serveUntilEnded(LoopbackHttpServer& server, const std::string& program, int port, const ControlToken& control,
                    const std::function<core::Status()>& setUp);

} // namespace zm
