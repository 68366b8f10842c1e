// What the crash reporter reads back from its caches (its service settings, the records of crashes)
// holds nothing up when it is no file to read: it reads as nothing cached and no record, at once.

#include "crashlog/record/CLGRecordReader.h"
#include "crashlog/service/CLGSettings.h"
#include "platform/core/DictionaryFile.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(CrashlogFiles, ACacheOrRecordThatIsNoFileToReadIsNone) {
    core::TemporaryFolder folder;
    for (const core::Unreadable kind : core::kUnreadables) {
        SCOPED_TRACE(int(kind));
        const auto settings = folder.path() / ("settings" + std::to_string(int(kind)) + ".plist");
        core::makeUnreadable(settings, kind, core::kMostDictionaryFileBytes);
        EXPECT_EQ(CLGSettings::initWithCachePath(settings), nullptr);

        const auto record = folder.path() / ("crash" + std::to_string(int(kind)) + ".clgrecord");
        core::makeUnreadable(record, kind, std::size_t{16} << 20);
        const core::Dictionary parsed = CLGRecordParse(record);
        EXPECT_EQ(parsed.keys(), std::vector<std::string>{std::string(kCLGRecordFileLinesKey)});
        EXPECT_FALSE(CLGRecordIsValid(parsed));
    }
}

} // namespace
} // namespace zm
