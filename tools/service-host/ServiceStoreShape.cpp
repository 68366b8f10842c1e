/*
 * Checks whether a SQLite file has the tables and columns of one service's store, and adds the
 * columns an earlier service lacked. Both checks query the schema through ServiceStatement, so
 * each query's prepared statement is kept for the next call on the same database.
 */
#include "tools/service-host/ServiceStoreShape.h"

namespace zm {

namespace {

bool hasTable(const ServiceDatabase& database, const char* table) {
    ServiceStatement has(database, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    // step is true when the schema holds a row, that is when the table is there.
    return has.bind(1, std::string(table)).step();
}

bool hasColumn(const ServiceDatabase& database, const LaterColumn& column) {
    ServiceStatement has(database, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    return has.bind(1, std::string(column.table)).bind(2, std::string(column.name)).step();
}

} // namespace

void addLaterColumns(const ServiceDatabase& database, const ServiceStoreShape& shape) {
    for (const LaterColumn& column : shape.laterColumns) {
        if (!hasColumn(database, column)) {
            const std::string alter =
                std::string("ALTER TABLE ") + column.table + " ADD COLUMN " + column.definition;
            // The ALTER gives no row; step runs it and throws ServiceDatabaseError when it fails.
            ServiceStatement(database, alter.c_str()).step();
        }
    }
}

core::Result<ServiceDatabase> openServiceStoreToList(const std::string& path,
                                                     const ServiceStoreShape& shape) {
    auto database = openServiceDatabaseToRead(shape.program, path);
    if (!database)
        return database.error();
    const auto refused = [&](const std::string& why) {
        return core::Error{shape.program, 2, path + why, {}};
    };
    try {
        // Tables are checked first, so a file with none of them is called no store rather than an
        // earlier one.
        for (const char* table : shape.tables) {
            if (!hasTable(*database, table))
                return refused(std::string(" is not a store of ") + shape.service + " (it has no table " +
                               table + ")");
        }
        for (const LaterColumn& column : shape.laterColumns) {
            if (!hasColumn(*database, column))
                return refused(std::string(" was made by an earlier ") + shape.program + " (its table " +
                               column.table + " has no column " + column.name +
                               "): serving it once brings it up to date, and it can be listed then");
        }
    } catch (const ServiceDatabaseError& failure) {
        // A failed schema query becomes an error with code 2, like the refusals, rather than
        // escaping to the caller.
        return core::Error{shape.program, 2, "cannot read " + path + ": " + failure.what(), {}};
    }
    return database;
}

} // namespace zm
