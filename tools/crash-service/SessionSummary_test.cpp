#include "tools/crash-service/SessionSummary.h"

#include "crashlog/crashlog.pb-c.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

// The bytes of a session report whose user name and custom value are the given texts.
std::string sessionWith(const char* name, const char* value) {
    char generator[] = "test", identifier[] = "ID1", version[] = "1", signalName[] = "SIGSEGV", code[] = "0";
    char type[] = "crash", key[] = "level", userId[] = "U1";
    Crashlog__Session__Application app = CRASHLOG__SESSION__APPLICATION__INIT;
    app.identifier = identifier;
    app.version = version;
    Crashlog__Session__User user = CRASHLOG__SESSION__USER__INIT;
    user.identifier = userId;
    user.name = const_cast<char*>(name);
    Crashlog__Session__Event__Application__Execution__Signal signal =
        CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__SIGNAL__INIT;
    signal.name = signalName;
    signal.code = code;
    Crashlog__Session__Event__Application__Execution execution = CRASHLOG__SESSION__EVENT__APPLICATION__EXECUTION__INIT;
    execution.signal = &signal;
    Crashlog__CustomAttribute attribute = CRASHLOG__CUSTOM_ATTRIBUTE__INIT;
    attribute.key = key;
    attribute.value = const_cast<char*>(value);
    Crashlog__CustomAttribute* attributes[] = {&attribute};
    Crashlog__Session__Event__Application eventApp = CRASHLOG__SESSION__EVENT__APPLICATION__INIT;
    eventApp.execution = &execution;
    eventApp.n_custom_attributes = 1;
    eventApp.custom_attributes = attributes;
    Crashlog__Session__Event event = CRASHLOG__SESSION__EVENT__INIT;
    event.type = type;
    event.app = &eventApp;
    Crashlog__Session__Event* events[] = {&event};
    Crashlog__Session session = CRASHLOG__SESSION__INIT;
    session.generator = generator;
    session.identifier = {3, reinterpret_cast<uint8_t*>(identifier)};
    session.app = &app;
    session.user = &user;
    session.n_events = 1;
    session.events = events;
    std::string bytes(crashlog__session__get_packed_size(&session), '\0');
    crashlog__session__pack(&session, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

TEST(SessionSummaryTest, TextsThatAreNotUtf8KeepTheirBytesEscapedAndSaySo) {
    const auto plain = summarizeSession(sessionWith("Ada", "3"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->find("user")->find("name")->stringValue(), "Ada");
    EXPECT_EQ(plain->find("custom_keys")->find("level")->stringValue(), "3");

    const auto broken = summarizeSession(sessionWith("Ad\xe9", "\xff\xfe"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken->find("user")->find("name"), core::Value(core::Dictionary{{"percent_escaped", "Ad%E9"}}));
    EXPECT_EQ(*broken->find("custom_keys")->find("level"), core::Value(core::Dictionary{{"percent_escaped", "%FF%FE"}}));
}

} // namespace
} // namespace zm
