/*
 * Returns one shared UnavailableExceptionPorts, built on first call, as the system's ports.
 */
#include "crashlog/capture/ExceptionPorts.h"

#include "crashlog/capture/UnavailableExceptionPorts.h"

namespace zm {

ExceptionPorts& ExceptionPorts::system() {
    static UnavailableExceptionPorts ports;
    return ports;
}

} // namespace zm
