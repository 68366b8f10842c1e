#pragma once

#include <string>

namespace zm {

class ControlToken;
class LoopbackHttpServer;

// Binds `server` to 127.0.0.1 at `port` (0: a free port), prints "listening on
// SCHEME://127.0.0.1:PORT, control token TOKEN" once it answers and serves until SIGINT or SIGTERM.
// Answers the program's exit status; errors are printed after `program`. Call it before any thread of
// the program starts, so that no thread but its own takes the end signals.
int serveUntilEnded(LoopbackHttpServer& server, const std::string& program, int port, const ControlToken& control);

} // namespace zm
