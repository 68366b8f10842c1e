#pragma once

#include <string>

namespace core {

// For tests: the text of a keyed archive whose root object is `rootObject`, a property-list element
// written by hand, so that a test can hand a reader an archive no archiver would write.
inline std::string keyedArchiveText(const std::string& rootObject) {
    return R"(<plist version="1.0"><dict><key>$archiver</key><string>core.KeyedArchiver</string>)"
           "<key>$top</key><dict><key>root</key>" +
           rootObject + "</dict></dict></plist>";
}

} // namespace core
