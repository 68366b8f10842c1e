/*
 * Checks the conversion of a crash record into a packed session from end to end. Each test writes
 * a RecordFixture to a temporary folder, opens it as a CLGCrashFile, symbolicates it and writes
 * the report, then unpacks the bytes with protobuf-c and compares fields. fullRecord gives every
 * line distinct values, with addresses above 4 GiB, so a field taken from the wrong line or cut to
 * 32 bits shows. TestLibraryCrash loads a small test library and rebases three of its function
 * addresses, to check that frames are named only from the build the record names, wherever its
 * path leads. The last test crashes a real child process and converts its record in another child.
 */
#include "crashlog/capture/CLGBinaryImage.h"
#include "crashlog/capture/CLGMemory.h"
#include "crashlog/crashlog.pb-c.h"
#include "crashlog/report/CLGCrashFile.h"
#include "crashlog/testing/Crasher.h"
#include "crashlog/testing/RecordFixture.h"
#include "crashlog/testing/Sanitizers.h"
#include "platform/core/Digest.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <string_view>

namespace zm {
namespace {

using Session = Crashlog__Session;
using SessionPointer = std::unique_ptr<Session, void (*)(Session*)>;

// A null text reads as "<absent>", so an unset field is told apart from an empty one.
std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view("<absent>");
}
// Binary fields are read by their length, not up to a NUL.
std::string_view text(const ProtobufCBinaryData& bytes) {
    return {reinterpret_cast<const char*>(bytes.data), bytes.len};
}

// Lies above 4 GiB (0x1'0000'0000), so any address cut to 32 bits fails the comparisons.
constexpr uint64_t kHighBase = 0x7f12'3456'0000;

// A record with every line filled as a crash would fill it, addresses above 4 GiB included.
testing::RecordFixture fullRecord() {
    auto record = testing::RecordFixture::standard();
    record.replace("signal", [](CLGRecordWriter& w) {
        w.numberMember("number", 11);
        w.numberMember("code", 1);
        // Lies inside the one image, which spans kHighBase to kHighBase + 0x1000.
        w.numberMember("address", kHighBase + 0x10);
        w.stringMember("name", "SIGSEGV");
        w.stringMember("code_name", "SEGV_MAPERR");
        w.booleanMember("preexisting_handlers", false);
        w.numberMember("errno", 0);
    });
    record.replace("identity", [](CLGRecordWriter& w) {
        w.stringMember("generator", "Crashlog iOS SDK/2.1.3");
        w.stringMember("api_key", "0123456789abcdef0123456789abcdef01234567");
        // identifier() lowercases this and drops the dashes, giving
        // "6553f10000fa00011234616263646566".
        w.stringMember("identifier", "6553F10000FA-0001-1234-61626364-6566");
        w.numberMember("started_at", 1700000000);
        // Lies above 2^32 (4 294 967 296), so a session time cut to 32 bits shows.
        w.numberMember("ended_at", 5000000000);
        w.stringMember("device_id", "DEVICE");
        w.stringMember("vendor_id", "VENDOR");
        w.stringMember("advertising_id", "ADVERTISING");
        // An escaped value: the session must carry "INSTALL ID", just as it must carry "Qt 5" from
        // the development platform below.
        w.stringMember("install_id", "INSTALL%20ID");
        w.stringMember("en0_mac_address", "0242ac11000b");
    });
    record.replace("process_info", [](CLGRecordWriter& w) {
        w.numberMember("pid", 4321);
        w.stringMember("name", "zembrix");
        w.numberMember("parent_pid", 1);
        w.stringMember("parent_name", "systemd");
        // Together with vendor_internal below, this makes the device state 0x04 | 0x10 = 0x14;
        // platform code 1 sets no simulator bit.
        w.booleanMember("debugger", true);
    });
    record.replaceArray("external_process_info", [](CLGRecordWriter& w) {
        w.beginObject();
        w.numberMember("pid", 7);
        w.stringMember("name", "bash");
        w.endObject();
    });
    record.replace("host", [](CLGRecordWriter& w) {
        w.stringMember("model", "x86_64");
        w.stringMember("machine", "Board");
        w.stringMember("locale", "de_DE");
        w.stringMember("os_build", "#1 SMP");
        w.stringMember("os_version", "6.1.0");
        w.stringMember("platform", "iOS");
        // Code 1 travels unchanged and is expected back as CRASHLOG__PLATFORM__IPHONE_OS.
        w.numberMember("platform_code", 1);
        w.numberMember("cores", 8);
        w.booleanMember("vendor_internal", true);
        w.numberMember("device_orientation", 3);
        w.numberMember("ui_orientation", 4);
        w.stringMember("battery_level", "0.750000");
        // 2^64 - 1 as a record figure, expected back as a battery velocity of -1.
        w.numberMember("charging_state", static_cast<uint64_t>(-1));
        w.booleanMember("proximity_on", true);
        w.booleanMember("is_backgrounded", true);
    });
    record.replace("executable", [](CLGRecordWriter& w) {
        w.stringMember("path", "/usr/games/zembrix");
        w.stringMember("uuid", "AABBCCDDEEFF00112233445566778899");
        w.numberMember("address", kHighBase);
        w.numberMember("size", 0x1000);
        w.stringMember("bundle_id", "com.zembrix.algebra");
        w.stringMember("version", "1");
        w.stringMember("display_version", "0.1");
        w.stringMember("architecture", "x86_64");
        w.stringMember("uuids", "aabbccddeeff00112233445566778899");
        w.stringMember("archs", "x86_64");
        w.stringMember("dev_platform", "Qt%205");
        w.stringMember("dev_platform_version", "5.15");
    });
    record.replaceArray("binary_images", [](CLGRecordWriter& w) {
        w.beginObject();
        w.stringMember("path", "/usr/games/zembrix");
        // An upper-case build-id: the session and the lookups must show it in lower case.
        w.stringMember("uuid", "AABBCCDDEEFF00112233445566778899");
        w.numberMember("address", kHighBase);
        w.numberMember("size", 0x1000);
        w.endObject();
    });
    record.replace("exception", [](CLGRecordWriter& w) {
        w.stringMember("name", "std::runtime_error");
        w.stringMember("reason", "no%20room");
        w.key("backtrace");
        w.beginArray();
        w.beginObject();
        w.numberMember("address", kHighBase + 0x20);
        w.endObject();
        w.endArray();
    });
    // Two threads with one frame each, both inside the image. The argument 1 goes with thread 1,
    // which the tests expect to have crashed, with importance 4.
    record.replaceLine("threads", testing::RecordFixture::threadsLine({{kHighBase + 0x30}, {kHighBase + 0x40}}, 1));
    record.replace("process_stats", [](CLGRecordWriter& w) {
        // 3 + 2 + 1 + 4 GiB: a total memory of 10 GiB, with 6 GiB in use.
        w.numberMember("active", 3ull << 30);
        w.numberMember("inactive", 2ull << 30);
        w.numberMember("wired", 1ull << 30);
        w.numberMember("freeMem", 4ull << 30);
    });
    record.replaceArray("thread_names", [](CLGRecordWriter& w) {
        // Thread 0 keeps its own name, while thread 1, whose name is empty, is expected to show
        // its queue name.
        w.stringElement("crashlog-crashe");
        w.stringElement("");
    });
    record.replaceArray("dispatch_queue_names", [](CLGRecordWriter& w) {
        w.stringElement("");
        w.stringElement("com.crashlog.context-queue");
    });
    record.replace("storage", [](CLGRecordWriter& w) {
        // 500 GiB in total and 100 GiB free make 400 GiB in use.
        w.numberMember("free", 100ull << 30);
        w.numberMember("total", 500ull << 30);
    });
    record.replace("user", [](CLGRecordWriter& w) {
        w.stringMember("name", "Ada%20L");
        w.stringMember("id", "42");
        w.stringMember("email", "ada%40example.org");
    });
    // With the log "abcdef" that the first test writes, an offset of 2 gives "cdefab".
    record.replace("log", [](CLGRecordWriter& w) { w.numberMember("last_offset", 2); });
    record.replace("custom_attributes", [](CLGRecordWriter& w) {
        w.stringMember("level", "7%20of%209");
        // This value does not unescape, so only "level" reaches the session.
        w.stringMember("broken", "%E9");
    });
    return record;
}

class CLGCrashFileTest : public ::testing::Test {
protected:
    // The record and the report share a stem, and the log file is looked for beside the record
    // with the ".clglog" ending.
    std::filesystem::path recordPath() const { return m_folder.path() / "6553f10000fa0001123461626364.clgrecord"; }
    std::filesystem::path reportPath() const { return m_folder.path() / "6553f10000fa0001123461626364.clg"; }

    // The record written, converted (after symbolication) and read back.
    SessionPointer convert(const testing::RecordFixture& record) {
        // A failed write gives a null session with a deleter that does nothing, so
        // ASSERT_TRUE(session) stops the test.
        record.write(recordPath());
        CLGCrashFile file(recordPath());
        CLGSymbolStore symbols;
        file.symbolicate(symbols);
        if (!file.writeCLSFileToPath(reportPath()))
            return {nullptr, free};
        return unpack(reportPath());
    }

    // crashlog__session__unpack gives null for bytes it cannot parse. What it allocates is freed
    // with crashlog__session__free_unpacked.
    static SessionPointer unpack(const std::filesystem::path& path) {
        const std::string bytes = core::readTestFile(path).value();
        Session* session =
            crashlog__session__unpack(nullptr, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
        return {session, [](Session* s) { crashlog__session__free_unpacked(s, nullptr); }};
    }
    // The deleter of the null session: there is nothing to free.
    static void free(Session*) {}

    core::TemporaryFolder m_folder;
};

TEST_F(CLGCrashFileTest, ConvertsEveryLineOfTheRecordIntoItsSessionField) {
    // The crash-time log, written beside the record and read as a ring from offset 2.
    ASSERT_TRUE(core::writeFileAtomically(m_folder.path() / "6553f10000fa0001123461626364.clglog", "abcdef").ok());
    const SessionPointer session = convert(fullRecord());
    ASSERT_TRUE(session);

    EXPECT_EQ(text(session->generator), "Crashlog iOS SDK/2.1.3");
    ASSERT_TRUE(session->has_generator_type);
    EXPECT_EQ(session->generator_type, CRASHLOG__GENERATOR_TYPE__IOS_SDK);
    // In lower case and without the dashes.
    EXPECT_EQ(text(session->identifier), "6553f10000fa00011234616263646566");
    EXPECT_EQ(session->started_at, 1700000000u);
    EXPECT_EQ(session->ended_at, 5000000000u);
    EXPECT_TRUE(session->has_crashed && session->crashed);

    ASSERT_TRUE(session->user);
    EXPECT_EQ(text(session->user->identifier), "42");
    EXPECT_EQ(text(session->user->name), "Ada L");
    EXPECT_EQ(text(session->user->email), "ada@example.org");

    const auto* app = session->app;
    EXPECT_EQ(text(app->identifier), "com.zembrix.algebra");
    EXPECT_EQ(text(app->version), "1");
    EXPECT_EQ(text(app->display_version), "0.1");
    EXPECT_EQ(text(app->installation_uuid), "INSTALL ID");
    EXPECT_EQ(text(app->development_platform), "Qt 5");
    EXPECT_EQ(text(app->development_platform_version), "5.15");
    EXPECT_EQ(text(app->process->path), "/usr/games/zembrix");
    EXPECT_EQ(text(app->process->name), "zembrix");
    EXPECT_EQ(app->process->pid, 4321u);
    EXPECT_EQ(app->process->parent_process_id, 1u);
    EXPECT_EQ(text(app->process->parent_process_name), "systemd");
    EXPECT_EQ(text(app->organization->api_key), "0123456789abcdef0123456789abcdef01234567");

    EXPECT_EQ(session->os->platform, CRASHLOG__PLATFORM__IPHONE_OS);
    EXPECT_EQ(text(session->os->version), "6.1.0");
    EXPECT_EQ(text(session->os->build_version), "#1 SMP");

    const auto* device = session->device;
    EXPECT_EQ(device->arch, CRASHLOG__ARCHITECTURE__X86_64);
    EXPECT_EQ(text(device->model), "x86_64");
    EXPECT_EQ(device->cores, 8u);
    EXPECT_EQ(text(device->language), "de_DE");
    EXPECT_FALSE(device->simulator);
    // 0x04 for the debugger | 0x10 for the vendor-internal host; platform code 1 sets no simulator
    // bit.
    EXPECT_EQ(device->state, 0x14u);
    EXPECT_EQ(device->ram, 10ull << 30);
    EXPECT_EQ(device->disk_space, 500ull << 30);
    // The SHA-1 hex of the API key and the device id run together.
    EXPECT_EQ(text(device->identifier), core::sha1Hex("0123456789abcdef0123456789abcdef01234567DEVICE"));
    EXPECT_EQ(text(device->udid), "DEVICE");
    // All four identifiers are in the record, so none is skipped.
    ASSERT_EQ(device->n_identifiers, 4u);
    std::map<int, std::string> identifiers;
    for (size_t i = 0; i < device->n_identifiers; ++i)
        identifiers[device->identifiers[i]->key] = device->identifiers[i]->value;
    EXPECT_EQ(identifiers, (std::map<int, std::string>{{CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_UDID, "DEVICE"},
                                                       {CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_VENDOR_IDENTIFIER, "VENDOR"},
                                                       {CRASHLOG__DEVICE_IDENTIFIER_TYPE__IOS_ADVERTISING_IDENTIFIER, "ADVERTISING"},
                                                       {CRASHLOG__DEVICE_IDENTIFIER_TYPE__WIFI_MAC_ADDRESS, "0242ac11000b"}}));

    ASSERT_EQ(session->n_events, 1u);
    const auto* event = session->events[0];
    EXPECT_EQ(event->timestamp, 5000000000u);
    EXPECT_EQ(text(event->type), "crash");
    EXPECT_FLOAT_EQ(event->device->battery_level, 0.75f);
    EXPECT_EQ(event->device->battery_velocity, -1);
    EXPECT_EQ(event->device->orientation, 3u);
    EXPECT_TRUE(event->device->proximity_on);
    EXPECT_EQ(event->device->ram_used, 6ull << 30);
    EXPECT_EQ(event->device->disk_used, 400ull << 30);
    ASSERT_EQ(event->os->n_processes, 1u);
    EXPECT_EQ(text(event->os->processes[0]->name), "bash");
    EXPECT_EQ(event->os->processes[0]->pid, 7u);
    // The conversion fills no network interfaces.
    EXPECT_EQ(event->os->n_network_interfaces, 0u);
    EXPECT_TRUE(event->app->background);
    EXPECT_EQ(event->app->ui_orientation, 4u);
    // The value that does not unescape is left out.
    ASSERT_EQ(event->app->n_custom_attributes, 1u);
    EXPECT_EQ(text(event->app->custom_attributes[0]->key), "level");
    EXPECT_EQ(text(event->app->custom_attributes[0]->value), "7 of 9");
    ASSERT_TRUE(event->log);
    // "abcdef" split at offset 2.
    EXPECT_EQ(text(event->log->content), "cdefab");
    // Only the reordered content is sent, without the offset.
    EXPECT_FALSE(event->log->has_last_offset);

    const auto* execution = event->app->execution;
    EXPECT_EQ(text(execution->signal->name), "SIGSEGV");
    EXPECT_EQ(text(execution->signal->code), "SEGV_MAPERR");
    EXPECT_EQ(execution->signal->address, kHighBase + 0x10);
    ASSERT_EQ(execution->n_binaries, 1u);
    EXPECT_EQ(execution->binaries[0]->base_address, kHighBase);
    EXPECT_EQ(execution->binaries[0]->size, 0x1000u);
    EXPECT_EQ(text(execution->binaries[0]->name), "/usr/games/zembrix");
    EXPECT_EQ(text(execution->binaries[0]->uuid), "aabbccddeeff00112233445566778899");
    EXPECT_EQ(execution->binaries[0]->arch, CRASHLOG__ARCHITECTURE__X86_64);
    ASSERT_EQ(execution->n_threads, 2u);
    EXPECT_EQ(text(execution->threads[0]->name), "crashlog-crashe");
    // Thread 0 did not crash and has importance 0; thread 1 did and has importance 4, carried onto
    // its frames too.
    EXPECT_EQ(execution->threads[0]->importance, 0u);
    EXPECT_EQ(text(execution->threads[1]->name), "com.crashlog.context-queue");
    EXPECT_EQ(execution->threads[1]->importance, 4u);
    ASSERT_EQ(execution->threads[1]->n_frames, 1u);
    EXPECT_EQ(execution->threads[1]->frames[0]->pc, kHighBase + 0x40);
    EXPECT_EQ(execution->threads[1]->frames[0]->importance, 4u);
    EXPECT_EQ(execution->threads[0]->frames[0]->importance, 0u);
    // No registers are sent.
    EXPECT_EQ(execution->threads[0]->n_registers, 0u);
    EXPECT_EQ(text(execution->exception->type), "std::runtime_error");
    EXPECT_EQ(text(execution->exception->reason), "no room");
    ASSERT_EQ(execution->exception->n_frames, 1u);
    EXPECT_EQ(execution->exception->frames[0]->pc, kHighBase + 0x20);

    // What the conversion never fills is not in the bytes.
    EXPECT_FALSE(session->has_analyzer);
    EXPECT_FALSE(session->has_frame_decoder);
    EXPECT_EQ(event->aggregation_id, nullptr);
    EXPECT_EQ(device->user_agent, nullptr);
    EXPECT_EQ(device->manufacturer, nullptr);
    EXPECT_EQ(device->model_class, nullptr);
    EXPECT_EQ(app->clg_id, nullptr);
    EXPECT_EQ(app->organization->clg_id, nullptr);
    EXPECT_EQ(execution->binaries[0]->clg_id, nullptr);
    EXPECT_EQ(execution->threads[1]->frames[0]->expanded_symbol, nullptr);
    EXPECT_FALSE(execution->threads[1]->frames[0]->has_expanded_offset);
    EXPECT_FALSE(execution->threads[1]->frames[0]->has_properties);
    EXPECT_EQ(execution->exception->caused_by, nullptr);
    EXPECT_FALSE(execution->exception->has_overflow_count);
}

TEST_F(CLGCrashFileTest, NamesTheGeneratorTypeArchitectureAndDeviceState) {
    struct GeneratorCase {
        const char* generator;
        std::optional<Crashlog__GeneratorType> type;
    };
    // The prefix match knows both "Enterprise" forms, but not an Android generator.
    const GeneratorCase generators[] = {
        {"Crashlog iOS SDK/2.1.3", CRASHLOG__GENERATOR_TYPE__IOS_SDK},
        {"Crashlog Enterprise iOS SDK/1.0", CRASHLOG__GENERATOR_TYPE__IOS_SDK},
        {"Crashlog Mac SDK/2.0", CRASHLOG__GENERATOR_TYPE__MACOS_SDK},
        {"Crashlog Enterprise Mac/2.0", CRASHLOG__GENERATOR_TYPE__MACOS_SDK},
        {"Crashlog Android", std::nullopt},
    };
    for (const GeneratorCase& c : generators) {
        auto record = testing::RecordFixture::standard();
        record.replace("identity", [&](CLGRecordWriter& w) { w.stringMember("generator", c.generator); });
        const SessionPointer session = convert(record);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->has_generator_type != 0, c.type.has_value()) << c.generator;
        if (c.type) {
            EXPECT_EQ(session->generator_type, *c.type) << c.generator;
        }
    }
    struct ArchitectureCase {
        const char* name;
        Crashlog__Architecture architecture;
    };
    // Only the exact name "arm64" maps to ARM64; "aarch64" gives UNKNOWN.
    const ArchitectureCase architectures[] = {
        {"armv6", CRASHLOG__ARCHITECTURE__ARMV6},   {"armv7", CRASHLOG__ARCHITECTURE__ARMV7},
        {"armv7s", CRASHLOG__ARCHITECTURE__ARMV7S}, {"x86_64", CRASHLOG__ARCHITECTURE__X86_64},
        {"i386", CRASHLOG__ARCHITECTURE__X86_32},   {"arm64", CRASHLOG__ARCHITECTURE__ARM64},
        {"aarch64", CRASHLOG__ARCHITECTURE__UNKNOWN},
    };
    for (const ArchitectureCase& c : architectures) {
        auto record = testing::RecordFixture::standard();
        record.replace("executable", [&](CLGRecordWriter& w) { w.stringMember("architecture", c.name); });
        // architecture() is read straight from the record, with no symbolication or conversion.
        record.write(recordPath());
        EXPECT_EQ(CLGCrashFile(recordPath()).architecture(), c.architecture) << c.name;
    }
    struct StateCase {
        uint64_t platformCode;
        bool debugger;
        bool vendorInternal;
        uint32_t state;
    };
    // Each bit alone, then all three: platform code 2 (simulator, 0x01), a debugger (0x04) and a
    // vendor-internal host (0x10) make 0x15.
    for (const StateCase& c : {StateCase{1, false, false, 0}, StateCase{2, false, false, 0x01},
                               StateCase{1, true, false, 0x04}, StateCase{1, false, true, 0x10},
                               StateCase{2, true, true, 0x15}}) {
        auto record = testing::RecordFixture::standard();
        record.replace("host", [&](CLGRecordWriter& w) {
            w.numberMember("platform_code", c.platformCode);
            w.booleanMember("vendor_internal", c.vendorInternal);
        });
        record.replace("process_info", [&](CLGRecordWriter& w) { w.booleanMember("debugger", c.debugger); });
        const SessionPointer session = convert(record);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->device->state, c.state) << c.platformCode << c.debugger << c.vendorInternal;
        EXPECT_EQ(session->device->simulator != 0, c.platformCode == 2);
    }
}

TEST_F(CLGCrashFileTest, ARecordOneLineShortConvertsToNothing) {
    auto record = testing::RecordFixture::standard();
    // Without process_stats the record holds one line fewer than it says it should, so it is not
    // valid.
    record.remove("process_stats");
    record.write(recordPath());
    CLGCrashFile file(recordPath());
    EXPECT_FALSE(file.isValid());
    EXPECT_FALSE(file.writeCLSFileToPath(reportPath()));
    // writeCLSFileToPath returns before writing, so no report exists at the path.
    EXPECT_FALSE(std::filesystem::exists(reportPath()));
}

TEST_F(CLGCrashFileTest, MissingValuesPackAsEmptyFields) {
    auto record = testing::RecordFixture::standard();
    // A user line without an id, no signal information and no Mach exception, no system version.
    record.replace("user", [](CLGRecordWriter& w) { w.stringMember("email", "a%40b"); });
    record.replace("signal", [](CLGRecordWriter& w) { w.booleanMember("preexisting_handlers", false); });
    record.replace("host", [](CLGRecordWriter& w) { w.stringMember("model", "x86_64"); });
    const SessionPointer session = convert(record);
    ASSERT_TRUE(session);
    // The user id falls back to an empty text.
    EXPECT_EQ(text(session->user->identifier), "");
    EXPECT_EQ(text(session->user->email), "a@b");
    const auto* signal = session->events[0]->app->execution->signal;
    // With neither a named signal nor a Mach exception, the name and code read back empty and the
    // address as zero.
    EXPECT_EQ(text(signal->name), "");
    EXPECT_EQ(text(signal->code), "");
    EXPECT_EQ(signal->address, 0u);
    EXPECT_EQ(text(session->os->version), "");
    // Without a crash-time log there is no log content.
    EXPECT_EQ(session->events[0]->log, nullptr);
    // No storage line members: no disk use.
    EXPECT_FALSE(session->events[0]->device->has_disk_used);
}

TEST_F(CLGCrashFileTest, AMachExceptionStandsInForTheSignal) {
    auto record = testing::RecordFixture::standard();
    // The signal line has no name, so the Mach exception line is used.
    record.replace("signal", [](CLGRecordWriter& w) { w.booleanMember("preexisting_handlers", false); });
    record.replace("mach_exception", [](CLGRecordWriter& w) {
        w.numberMember("exception", 1);
        w.numberMember("code", 1);
        w.numberMember("subcode", kHighBase);
        w.stringMember("name", "EXC_BAD_ACCESS");
        // The code name is taken over the numeric code of 1.
        w.stringMember("code_name", "KERN_INVALID_ADDRESS");
    });
    const SessionPointer session = convert(record);
    ASSERT_TRUE(session);
    const auto* signal = session->events[0]->app->execution->signal;
    EXPECT_EQ(text(signal->name), "EXC_BAD_ACCESS");
    EXPECT_EQ(text(signal->code), "KERN_INVALID_ADDRESS");
    // The subcode travels whole, above 4 GiB.
    EXPECT_EQ(signal->address, kHighBase);
}

TEST_F(CLGCrashFileTest, AFrameBelongsToTheImageWhoseEndItLiesOn) {
    fullRecord().write(recordPath());
    const CLGCrashFile file(recordPath());
    struct Case {
        uint64_t address;
        bool found;
    };
    // The image spans kHighBase to kHighBase + 0x1000, its end included; the byte before the base
    // and the byte past the end belong to no image.
    for (const Case& c : {Case{kHighBase - 1, false}, Case{kHighBase, true}, Case{kHighBase + 0x1000, true},
                          Case{kHighBase + 0x1001, false}}) {
        std::string uuid;
        uint64_t base = 0;
        EXPECT_EQ(file.lookupUUID(&uuid, &base, c.address), c.found) << std::hex << c.address;
        if (c.found) {
            // The record's upper-case build-id comes back in lower case.
            EXPECT_EQ(uuid, "aabbccddeeff00112233445566778899");
            EXPECT_EQ(base, kHighBase);
        }
    }
}

// The test library as this process loaded it: its first loaded byte and its build-id text.
struct LoadedImage {
    // The first loaded address as CLGImageFactsFromProgramHeaders gives it, the base from which
    // the library's functions are measured.
    uint64_t address = 0;
    std::string uuid;
};

// dl_iterate_phdr visits each loaded object. The callback matches the library by its exact load
// name, and returning 1 stops the walk there. If the library is not loaded, the address stays 0
// and the uuid empty.
LoadedImage loadedTestLibrary() {
    LoadedImage loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (!info->dlpi_name || std::string_view(info->dlpi_name) != CRASHLOG_TEST_LIBRARY)
                return 0;
            const CLGImageFacts facts = CLGImageFactsFromProgramHeaders(info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum);
            auto& image = *static_cast<LoadedImage*>(data);
            image.address = facts.address;
            // A library without a build-id leaves the text empty, which the tests catch by its
            // length not being 32.
            char uuid[kCLGUUIDStringSize] = "";
            if (facts.uuid)
                CLGUUIDString(facts.uuid, uuid);
            image.uuid = uuid;
            return 1;
        },
        &loaded);
    return loaded;
}

// __cxa_demangle allocates with malloc, and the unique_ptr frees it. A name it cannot demangle,
// such as a name that is not mangled, comes back unchanged.
std::string demangled(const char* symbol) {
    if (!symbol)
        return "<absent>";
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 ? name.get() : symbol;
}

// The test library, loaded here, and a thread of a crashed process that stopped in three of its
// functions while it lay elsewhere, above 4 GiB. The first frame is where the thread stopped; the
// others are return addresses, named after the byte before.
struct TestLibraryCrash {
    LoadedImage loaded;
    uint64_t ownFunction = 0;
    uint64_t lambda = 0;
    uint64_t function = 0;
    int ownLine = 0;
    // Where the record says the library lay. It is far from where the library is loaded now, so
    // naming must work from offsets into the image, not from the addresses as they stand.
    static constexpr uint64_t kRecordedBase = 0x7e00'0000'0000;
    // The frame addresses, rebased onto kRecordedBase.
    std::vector<uint64_t> frames;

    TestLibraryCrash() {
        void* library = dlopen(CRASHLOG_TEST_LIBRARY, RTLD_NOW);
        // Without the library every field stays zero, and the tests fail on the length of the
        // build-id.
        if (!library)
            return;
        loaded = loadedTestLibrary();
        const auto symbol = [&](const char* name) {
            return reinterpret_cast<uint64_t>(dlsym(library, name));
        };
        // Calls an exported function of the library, which returns the address of a function the
        // library does not export.
        const auto answer = [&](const char* name) {
            return reinterpret_cast<uint64_t>(reinterpret_cast<void* (*)()>(symbol(name))());
        };
        // Neither is exported: only the library's full symbol table names them.
        ownFunction = answer("crashlogTestLibraryOwnFunction");
        lambda = answer("crashlogTestLibraryLambda");
        function = symbol("crashlogTestLibraryFunction");
        ownLine = *reinterpret_cast<const int*>(symbol("crashlogTestLibraryOwnFunctionLine"));
        // Frame 0 is the exact start of ownFunction (offset 0). Frames 1 and 2 are the lambda's
        // start + 1 and the function's start + 5, return addresses whose byte before still lies in
        // the same function, so the expected offsets are 1 and 5.
        frames = {kRecordedBase + (ownFunction - loaded.address),
                  kRecordedBase + (lambda - loaded.address) + 1,
                  kRecordedBase + (function - loaded.address) + 5};
    }

    // The record of that crash, with the library of build `uuid` at `path`.
    testing::RecordFixture record(const std::string& path, const std::string& uuid) const {
        auto record = fullRecord();
        record.replaceArray("binary_images", [&](CLGRecordWriter& w) {
            w.beginObject();
            w.stringMember("path", path.c_str());
            w.stringMember("uuid", uuid.c_str());
            w.numberMember("address", kRecordedBase);
            // One MiB from kRecordedBase counts as the library's span.
            w.numberMember("size", 0x100000);
            w.endObject();
        });
        // A single thread, with 0 going with that thread.
        record.replaceLine("threads", testing::RecordFixture::threadsLine({frames}, 0));
        return record;
    }
};

TEST_F(CLGCrashFileTest, FramesAreNamedFromTheImagesOwnTablesOnlyWhileItIsTheBuildThatCrashed) {
    const TestLibraryCrash crash;
    ASSERT_EQ(crash.loaded.uuid.size(), 32u);
    // The record gives the build-id in upper case, and it must still match the loaded build.
    std::string upperCase = crash.loaded.uuid;
    std::transform(upperCase.begin(), upperCase.end(), upperCase.begin(), [](unsigned char c) { return std::toupper(c); });
    const SessionPointer session = convert(crash.record(CRASHLOG_TEST_LIBRARY, upperCase));
    ASSERT_TRUE(session);
    const auto* thread = session->events[0]->app->execution->threads[0];
    ASSERT_EQ(thread->n_frames, 3u);
    EXPECT_EQ(demangled(thread->frames[0]->symbol), "(anonymous namespace)::ownFunction(int)");
    EXPECT_EQ(thread->frames[0]->offset, 0u);
    // The first frame must name the line that the library exports for ownFunction.
    EXPECT_TRUE(std::string_view(text(thread->frames[0]->file))
                    .ends_with("/crashlog/testdata/LoadableLibrary.cc:" + std::to_string(crash.ownLine)))
        << text(thread->frames[0]->file);
    EXPECT_EQ(demangled(thread->frames[1]->symbol), "crashlogTestLibraryLambda::{lambda(int)#1}::_FUN(int)");
    EXPECT_EQ(thread->frames[1]->offset, 1u);
    EXPECT_EQ(text(thread->frames[2]->symbol), "crashlogTestLibraryFunction");
    EXPECT_EQ(thread->frames[2]->offset, 5u);
    // The file path must be absolute.
    EXPECT_TRUE(std::string_view(text(thread->frames[2]->file)).starts_with("/")) << text(thread->frames[2]->file);
    // pc stays the recorded address, not the address where the library is loaded now.
    EXPECT_EQ(thread->frames[2]->pc, crash.frames[2]);

    // Another build of the library lies at that path now: its functions lie elsewhere.
    std::string otherBuild = crash.loaded.uuid;
    // Flipping the last hex digit gives a build-id that cannot match the file at that path.
    otherBuild.back() = otherBuild.back() == '0' ? '1' : '0';
    const SessionPointer other = convert(crash.record(CRASHLOG_TEST_LIBRARY, otherBuild));
    ASSERT_TRUE(other);
    for (size_t i = 0; i < 3; ++i) {
        const auto* frame = other->events[0]->app->execution->threads[0]->frames[i];
        EXPECT_EQ(frame->symbol, nullptr) << i;
        EXPECT_EQ(frame->file, nullptr) << i;
        // The frames keep their addresses but get no symbol and no file.
        EXPECT_EQ(frame->pc, crash.frames[i]) << i;
    }
}

// The record percent-escapes the bytes of a path that are not UTF-8, and a "%" of the path's own only
// beside such escapes: the library is found at its path either way, and its frames are named.
TEST_F(CLGCrashFileTest, ALibraryIsFoundAtAPathThatIsNoUtf8OrHoldsAPercentSign) {
    const TestLibraryCrash crash;
    ASSERT_EQ(crash.loaded.uuid.size(), 32u);
    // Each folder holds a fresh copy of the library. "percent-%41" is a valid escape whose
    // unescaped form names a folder that was never made, so only the path as it stands finds the
    // file. The bytes that are not UTF-8 are found only through their escapes. The last two
    // folders put a "%" that is no valid escape beside such bytes.
    for (const char* folder : {"bytes-\xff\xfe", "percent-%41", "both-%41-\xff", "both-%zz-\xfe", "both-%-\xff"}) {
        SCOPED_TRACE(folder);
        const std::filesystem::path copy = m_folder.path() / folder / "libcrashlog_test_library.so";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(CRASHLOG_TEST_LIBRARY, copy);
        const SessionPointer session = convert(crash.record(copy.string(), crash.loaded.uuid));
        ASSERT_TRUE(session);
        const auto* thread = session->events[0]->app->execution->threads[0];
        ASSERT_EQ(thread->n_frames, 3u);
        EXPECT_EQ(demangled(thread->frames[0]->symbol), "(anonymous namespace)::ownFunction(int)");
        EXPECT_EQ(text(thread->frames[2]->symbol), "crashlogTestLibraryFunction");
    }
}

TEST_F(CLGCrashFileTest, ReportsTheRecordsFactsToTheApplication) {
    fullRecord().write(recordPath());
    CLGCrashFile file(recordPath());
    EXPECT_EQ(file.identifier(), "6553f10000fa00011234616263646566");
    EXPECT_EQ(file.bundleVersion(), "1");
    EXPECT_EQ(file.bundleShortVersionString(), "0.1");
    // The crash date is the record's ended_at, in seconds.
    EXPECT_EQ(file.crashedOnDate(), 5000000000.0);
    EXPECT_EQ(file.OSVersion(), "6.1.0");
    EXPECT_EQ(file.OSBuildVersion(), "#1 SMP");
    EXPECT_EQ(file.mainExecutableUUID(), "aabbccddeeff00112233445566778899");
    EXPECT_EQ(file.binaryImageUUIDs(), std::vector<std::string>{"aabbccddeeff00112233445566778899"});
    EXPECT_EQ(file.logFilePath(), m_folder.path() / "6553f10000fa0001123461626364.clglog");
    // Set before symbolicate and read through executablesMatch only after it.
    file.setProcessingExecutableUUID("aabbccddeeff00112233445566778899");
    CLGSymbolStore symbols;
    file.symbolicate(symbols);
    EXPECT_TRUE(file.executablesMatch());
    // Thread 1 is the one the threads line marks as crashed.
    EXPECT_TRUE(file.threads()[1].crashed());
}

TEST_F(CLGCrashFileTest, ANullWriteRecordedByTheCrasherConvertsToASessionNamingTheCrashingFunction) {
    CLG_SKIP_UNDER_SANITIZER();
    // The crasher writes its record into the test folder and dies by SIGSEGV; exactly one record
    // is expected.
    const testing::CrasherRun crashed = testing::runCrasher("null-write", m_folder.path());
    ASSERT_TRUE(crashed.child.killedBy(SIGSEGV));
    ASSERT_EQ(crashed.records.size(), 1u);
    const std::filesystem::path& record = crashed.records.front();
    const auto report = m_folder.path() / "report.clg";
    // The conversion runs in a separate child through the crasher's "convert" command and must
    // exit with 0.
    const auto converted = testing::runChild({CRASHLOG_CRASHER, "convert", record.string(), report.string()});
    ASSERT_TRUE(converted.exitedWith(0)) << converted.err;
    const SessionPointer session = unpack(report);
    ASSERT_TRUE(session);
    const auto* execution = session->events[0]->app->execution;
    const Crashlog__Session__Event__Application__Execution__Thread* crashedThread = nullptr;
    // The crashed thread is the one with importance 4; if several match, the last one wins.
    for (size_t i = 0; i < execution->n_threads; ++i) {
        if (execution->threads[i]->importance == 4)
            crashedThread = execution->threads[i];
    }
    ASSERT_TRUE(crashedThread);
    ASSERT_GT(crashedThread->n_frames, 0u);
    // The first frame of the crashed thread must name the function that wrote through the null
    // pointer.
    EXPECT_EQ(text(crashedThread->frames[0]->symbol), "crasherNullWrite");
    EXPECT_EQ(text(execution->signal->name), "SIGSEGV");
}

} // namespace
} // namespace zm
