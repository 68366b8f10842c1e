#pragma once

namespace zm {

// Whoever would keep the service's answers between launches for a web client. The client holds one
// without owning it; no operation of it is asked for, since the crash reporter keeps its settings
// itself (CLGSettings).
class CLGPersistenceCacheDelegate {
public:
    virtual ~CLGPersistenceCacheDelegate() = default;
};

} // namespace zm
