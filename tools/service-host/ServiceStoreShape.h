#pragma once

#include "platform/core/Result.h"
#include "tools/service-host/ServiceDatabase.h"

#include <span>
#include <string>

namespace zm {

// A column a later service added to one of its tables, with its definition as ADD COLUMN takes it.
struct LaterColumn {
    const char* table;
    const char* name;
    const char* definition;
};

// What makes a file a store of one service: its tables, and the columns its later versions added.
struct ServiceStoreShape {
    const char* program; // names the errors: "crash-service"
    const char* service; // in a sentence: "the crash service"
    std::span<const char* const> tables;
    std::span<const LaterColumn> laterColumns;
};

// Gives a store an earlier service made the later columns it lacks. Throws ServiceDatabaseError.
void addLaterColumns(const ServiceDatabase& database, const ServiceStoreShape& shape);

// Opens the store at `path` only to read it, as openServiceDatabaseToRead does, and refuses a file
// that is no store of the service, or one an earlier service made (serving it once brings it up to
// date): listing must not be what changes a file, so neither is set up here.
core::Result<ServiceDatabase> openServiceStoreToList(const std::string& path, const ServiceStoreShape& shape);

} // namespace zm
