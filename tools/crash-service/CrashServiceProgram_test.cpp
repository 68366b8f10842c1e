/*
 * Tests the crash-service program as its own process, keeping its store in a temporary SQLite file
 * that the tests can read and alter. The fixture sends real HTTP requests and builds multipart
 * uploads as the reporter does, then reads back what the service lists. The cases cover token and
 * key checks, scripted answers, store failures, repeated files, non-UTF-8 texts, session
 * summaries, a store from before files were told apart, listing, unusable databases, start-up
 * failures, broken forms, how refused requests are trimmed, and the body limit.
 */
#include "crashlog/service/CLGServiceKeys.h"
#include "crashlog/testing/CrashServiceProcess.h"
#include "platform/core/FileDescriptor.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/Json.h"
#include "platform/net/HttpRequest.h"
#include "tools/crash-service/testing/SessionBytes.h"
#include "tools/service-host/testing/StoreFile.h"
#include "tools/service-host/testing/StoreListing.h"
#include "tools/service-host/testing/TakenPort.h"
#include "tools/service-host/testing/UnusableDatabases.h"

#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace zm {
namespace {

// The app path for bundle com.zembrix.algebra, shared by settings, configure and reports requests.
const std::string kAppPath = "/spi/v1/platforms/ios/apps/com.zembrix.algebra";
// A store the service made before the files of a report were told apart, holding one report.
constexpr const char* kStoreBeforeFiles =
    "CREATE TABLE apps (api_key TEXT NOT NULL, bundle TEXT NOT NULL, fields TEXT NOT NULL, "
    "configurations INTEGER NOT NULL, UNIQUE (api_key, bundle));"
    "CREATE TABLE requests (serial INTEGER PRIMARY KEY, endpoint TEXT, method TEXT, target TEXT, api_key TEXT, "
    "identification TEXT, events TEXT, status INTEGER);"
    "CREATE TABLE reports (serial INTEGER PRIMARY KEY, api_key TEXT, bundle TEXT, "
    "identifier TEXT, invalid INTEGER, size INTEGER, summary TEXT, bytes BLOB);"
    "CREATE INDEX reports_by_identity ON reports (api_key, bundle, identifier);"
    "INSERT INTO reports (api_key, bundle, identifier, invalid, size, summary, bytes) "
    "VALUES ('0123abcd', 'com.zembrix.algebra', '11bb03', 0, 2, '', 'xy')";
// The "a part without a name" case spells this boundary out, so the two must match.
constexpr const char* kBoundary = "zembrix-test-boundary";

// The crash-service program itself, keeping what it holds in a file the test can reach.
class CrashServiceProgramTest : public ::testing::Test {
protected:
    // An empty apiKey leaves out the key header, which is the 401 case.
    static net::HttpHeaders reporter(const std::string& apiKey) {
        net::HttpHeaders headers = {{"X-CRASHLOG-DEVELOPER-TOKEN", std::string(kCLGDeveloperToken)}};
        if (!apiKey.empty())
            headers.emplace_back("X-CRASHLOG-API-KEY", apiKey);
        return headers;
    }
    // `to` picks another service process, and the fixture's service is the default. A failed
    // transfer gives a default-made response rather than failing the test here.
    net::HttpResponse answer(const std::string& method, const std::string& path, net::HttpHeaders headers,
                             std::string body = {}, const testing::CrashServiceProcess* to = nullptr) {
        net::HttpRequest request;
        request.method = method;
        request.url = (to ? *to : service).url() + path;
        request.headers = std::move(headers);
        request.body = std::move(body);
        auto response = net::perform(request);
        return response ? std::move(response).value() : net::HttpResponse{};
    }
    long status(const std::string& method, const std::string& path, net::HttpHeaders headers, std::string body = {},
                const testing::CrashServiceProcess* to = nullptr) {
        return answer(method, path, std::move(headers), std::move(body), to).status;
    }
    static std::string filePart(const std::string& fileName, const std::string& content) {
        return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"report[file]\"; filename=\"" +
               fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
    }
    // A report upload as the reporter makes it, with the usual key; `parts` go after its file.
    static std::string uploadBody(const std::string& identifier, const std::string& extension = "clg",
                                  const std::string& content = "not a session", const std::string& parts = {}) {
        // The parts are the identifier, then the file named IDENTIFIER.EXTENSION, then `parts`,
        // then the closing boundary. The default content "not a session" is 13 bytes, which is the
        // 13 the listings show.
        return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"report[identifier]\"\r\n\r\n" +
               identifier + "\r\n" + filePart(identifier + "." + extension, content) + parts + "--" + kBoundary + "--\r\n";
    }
    net::HttpResponse uploadAnswer(const std::string& body,
                                   const std::string& contentType = std::string("multipart/form-data; boundary=") + kBoundary,
                                   bool invalid = false, const testing::CrashServiceProcess* to = nullptr) {
        // Every upload carries the first of the process's API keys.
        auto headers = reporter(testing::CrashServiceProcess::kAPIKeys[0]);
        headers.emplace_back("Content-Type", contentType);
        if (invalid)
            headers.emplace_back("X-CRASHLOG-INVALID-SESSION", "1");
        return answer("POST", kAppPath + "/reports", std::move(headers), body, to);
    }
    long upload(const std::string& identifier, const std::string& body = {},
                const std::string& contentType = std::string("multipart/form-data; boundary=") + kBoundary,
                bool invalid = false, const testing::CrashServiceProcess* to = nullptr) {
        // An empty body means the default upload of `identifier`. The broken-form cases pass their
        // own body, so their identifier "" is never used.
        return uploadAnswer(body.empty() ? uploadBody(identifier) : body, contentType, invalid, to).status;
    }
    // What the answer to an upload of `body` says was kept of it.
    std::string kept(const std::string& body) {
        // For example "201 new". When the answer has no "kept", its body stands in, such as a
        // 400's error.
        const net::HttpResponse response = uploadAnswer(body);
        const auto parsed = core::parseJson(response.body);
        const core::Value* kept = parsed ? parsed->find("kept") : nullptr;
        return std::to_string(response.status) + " " + (kept ? kept->stringValue() : response.body);
    }
    long uploadInvalid(const std::string& identifier, const std::string& extension, const std::string& content) {
        return upload(identifier, uploadBody(identifier, extension, content),
                      std::string("multipart/form-data; boundary=") + kBoundary, true);
    }
    // A text as listed: itself, or its bytes escaped when they are not UTF-8.
    static std::string shown(const core::Value* text) {
        if (!text)
            return "(none)";
        // A text whose bytes are not UTF-8 is listed as a dictionary with "percent_escaped". It is
        // shown in braces, such as "{%FF01}".
        const core::Value* escaped = text->find("percent_escaped");
        return escaped ? "{" + escaped->stringValue() + "}" : text->stringValue();
    }
    static std::string fileOf(const core::Value& report) {
        const core::Value* file = report.find("file");
        return file ? shown(file) : "(no file)";
    }
    // The files held, as "IDENTIFIER FILE SIZE" (with " invalid" for an invalid report's).
    std::vector<std::string> heldFiles() {
        std::vector<std::string> files;
        for (const core::Value& report : service.listed("reports")) {
            files.push_back(shown(report.find("identifier")) + " " + fileOf(report) + " " +
                            std::to_string(report.find("size")->integerValue()) +
                            (report.find("invalid")->boolValue() ? " invalid" : ""));
        }
        return files;
    }
    void onTheStore(const char* sql) const { testing::onTheStore(database, sql); }

    // The members are built in declaration order: the folder first, then the database path inside
    // it, then the process that opens it. The process is also destroyed before the folder.
    core::TemporaryFolder folder;
    const std::string database = (folder.path() / "crashes.sqlite").string();
    testing::CrashServiceProcess service{{}, {}, database};
};

// The refusals cover: a control token with its first character cut off; a reporter without a key
// (401); an unknown key (403); and a known key without the developer token (403).
TEST_F(CrashServiceProgramTest, OnlyTheTokenOpensTheControlRoutesAndOnlyAGivenKeyIsAnswered) {
    ASSERT_TRUE(service.running());
    const struct {
        const char* method;
        std::string path;
        net::HttpHeaders headers;
        long status;
    } refused[] = {
        {"GET", "/list", {}, 401},
        {"POST", "/script", {}, 401},
        {"GET", "/list", {{"Authorization", "Bearer " + service.controlToken().substr(1)}}, 401},
        {"GET", kAppPath + "/settings", reporter(""), 401},
        {"GET", kAppPath + "/settings", reporter("fedcba"), 403},
        {"GET", kAppPath + "/settings", {{"X-CRASHLOG-API-KEY", testing::CrashServiceProcess::kAPIKeys[0]}}, 403},
        {"POST", kAppPath + "/reports", reporter("fedcba"), 403},
    };
    for (const auto& attempt : refused)
        EXPECT_EQ(status(attempt.method, attempt.path, attempt.headers), attempt.status) << attempt.method << " " << attempt.path;
    // Credential refusals return before any endpoint records a request.
    EXPECT_TRUE(service.listed("requests").empty()) << "nothing kept of a refused request";

    for (const char* apiKey : testing::CrashServiceProcess::kAPIKeys)
        EXPECT_EQ(status("GET", kAppPath + "/settings", reporter(apiKey)), 200) << apiKey;
    // One recorded settings request for each given key.
    EXPECT_EQ(service.listed("requests").size(), 2u);
}

TEST_F(CrashServiceProgramTest, ScriptedSettingsThatCannotBeWrittenAreAnsweredAsFailedAndTheServiceGoesOn) {
    // A null prompt cannot be written as a property list. The script serves one answer, so the
    // second request gets the usual 200.
    service.script("settings", {{"content_type", "plist"}, {"prompt", core::Value()}});
    EXPECT_EQ(status("GET", kAppPath + "/settings", reporter(testing::CrashServiceProcess::kAPIKeys[0])), 500);
    EXPECT_EQ(status("GET", kAppPath + "/settings", reporter(testing::CrashServiceProcess::kAPIKeys[0])), 200);
}

TEST_F(CrashServiceProgramTest, AReportTheStoreRefusesIsAnsweredAsFailedAndKeptWhenSentAgain) {
    // The trigger makes every insert into reports fail. The store then throws, and answer turns
    // that into a 500.
    onTheStore("CREATE TRIGGER full BEFORE INSERT ON reports BEGIN SELECT RAISE(FAIL, 'the disk is full'); END");
    EXPECT_EQ(upload("6553f1"), 500);
    EXPECT_TRUE(service.listed("reports").empty());

    onTheStore("DROP TRIGGER full");
    // Once the trigger is dropped, the same upload is taken as new.
    EXPECT_EQ(upload("6553f1"), 201);
    ASSERT_EQ(service.listed("reports").size(), 1u);
    EXPECT_EQ(service.listed("reports")[0].find("identifier")->stringValue(), "6553f1");
}

TEST_F(CrashServiceProgramTest, EveryFileOfAReportIsHeldWithItsSizeAFileSentAgainOnceAndOtherBytesBesideIt) {
    // A record that could not be converted goes with its log, both under the record's identifier.
    EXPECT_EQ(uploadInvalid("6553f1", "clgrecord", std::string(300, 'r')), 201);
    EXPECT_EQ(uploadInvalid("6553f1", "clglog", std::string(20, 'l')), 201);
    // Sent again by a reporter cut off before it could let the file go.
    EXPECT_EQ(uploadInvalid("6553f1", "clgrecord", std::string(300, 'r')), 201);
    // "not a session" is 13 bytes and "other bytes" is 11, the sizes in the expected list.
    EXPECT_EQ(kept(uploadBody("77aa02")), "201 new");
    EXPECT_EQ(kept(uploadBody("77aa02")), "201 held already");
    // The same name with other bytes is another file: neither is dropped.
    EXPECT_EQ(kept(uploadBody("77aa02", "clg", "other bytes")), "201 new");
    EXPECT_EQ(kept(uploadBody("77aa02", "clg", "other bytes")), "201 held already");
    EXPECT_EQ(heldFiles(), (std::vector<std::string>{"6553f1 6553f1.clgrecord 300 invalid", "6553f1 6553f1.clglog 20 invalid",
                                                     "77aa02 77aa02.clg 13", "77aa02 77aa02.clg 11"}));
}

TEST_F(CrashServiceProgramTest, TextsThatAreNotUtf8AreListedAsTheBytesSent) {
    // "\xff" "01" is split so that the hex escape does not swallow the digits that follow it.
    for (const std::string identifier : {"\xff" "01", "\xfe" "01", "6553f1"})
        EXPECT_EQ(upload(identifier), 201);
    EXPECT_EQ(heldFiles(), (std::vector<std::string>{"{%FF01} {%FF01.clg} 13", "{%FE01} {%FE01.clg} 13",
                                                     "6553f1 6553f1.clg 13"}));

    auto headers = reporter(testing::CrashServiceProcess::kAPIKeys[0]);
    headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
    // \xe9 on its own is not UTF-8, so the name is listed escaped, space included:
    // "{Zembrix%20%E9}".
    const std::string form = std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"app[name]\"\r\n\r\n" +
                             "Zembrix \xe9" + "\r\n--" + kBoundary + "--\r\n";
    EXPECT_EQ(status("POST", kAppPath, std::move(headers), form), 201);
    const core::Array apps = service.listed("apps");
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(shown(apps[0].find("fields")->find("name")), "{Zembrix%20%E9}");
}

TEST_F(CrashServiceProgramTest, ASessionIsListedWithItsNamesDemangledAndOneThatWouldUnpackPastTheBoundsAsItCame) {
    // The crashed thread's frames are listed demangled: "_ZN2zm8Crashlog5crashEv" becomes
    // "zm::Crashlog::crash()".
    const std::string session = testing::sessionBytes({.crashedFrames = {"_ZN2zm8Crashlog5crashEv", "main"}});
    EXPECT_EQ(upload("6553f1", uploadBody("6553f1", "clg", session)), 201);
    // 20000 frames is more than the 8192 the service unpacks. The report is still kept at its full
    // size, with no session and a not_unpacked reason.
    const std::string bomb = testing::sessionBytes({.crashedFrames = std::vector<const char*>(20000, "")});
    EXPECT_EQ(upload("77aa02", uploadBody("77aa02", "clg", bomb)), 201);

    const core::Array reports = service.listed("reports");
    ASSERT_EQ(reports.size(), 2u);
    const core::Value* frames = reports[0].find("session")->find("crashed_thread")->find("frames");
    ASSERT_TRUE(frames && frames->asArray() && frames->asArray()->size() == 2);
    EXPECT_EQ(frames->asArray()->at(0).find("symbol")->stringValue(), "zm::Crashlog::crash()");
    EXPECT_EQ(frames->asArray()->at(1).find("symbol")->stringValue(), "main");

    EXPECT_EQ(reports[1].find("size")->integerValue(), static_cast<int64_t>(bomb.size()));
    EXPECT_FALSE(reports[1].find("session"));
    EXPECT_EQ(shown(reports[1].find("not_unpacked")),
              "Crashlog.Session.Event.Application.Execution.Thread.frames holds 20000 entries, more than 8192");
}

TEST_F(CrashServiceProgramTest, AStoreMadeBeforeFilesWereToldApartKeepsItsReportsAndTakesEveryFile) {
    const std::string older = (folder.path() / "older.sqlite").string();
    testing::onTheStore(older, kStoreBeforeFiles);
    // Serving the older file brings its tables up to date. The report it already held is listed
    // with an empty file name.
    testing::CrashServiceProcess upgraded{{}, {}, older};
    ASSERT_TRUE(upgraded.running());
    EXPECT_EQ(upload("11bb03", {}, std::string("multipart/form-data; boundary=") + kBoundary, false, &upgraded), 201);
    const core::Array reports = upgraded.listed("reports");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(fileOf(reports[0]), "");
    EXPECT_EQ(fileOf(reports[1]), "11bb03.clg");
}

TEST_F(CrashServiceProgramTest, ListingReadsAStoreAsItIsAndRefusesAFileThatIsNoneOfItsStores) {
    ASSERT_EQ(upload("6553f1"), 201);
    const auto earlier = folder.path() / "earlier.sqlite";
    testing::onTheStore(earlier.string(), kStoreBeforeFiles);
    const auto foreign = folder.path() / "foreign.sqlite";
    testing::onTheStore(foreign.string(), "CREATE TABLE reports (x); INSERT INTO reports VALUES (1)");
    const auto empty = folder.path() / "empty.sqlite";
    std::ofstream{empty};

    // Each row names a case, the store file, and the text expected after its path when the listing
    // refuses it, or nullptr.
    const testing::StoreToList stores[] = {
        {"a store its service holds open", database, nullptr},
        {"an earlier store", earlier, " was made by an earlier crash-service (its table reports has no column file): "
                                      "serving it once brings it up to date, and it can be listed then\n"},
        {"another program's file", foreign, " is not a store of the crash service (it has no table apps)\n"},
        {"an empty file", empty, " is not a store of the crash service (it has no table apps)\n"},
    };
    testing::expectListings(CRASH_SERVICE_PROGRAM, "crash-service", "reports", stores);
}

TEST_F(CrashServiceProgramTest, ADatabaseSQLiteWouldWaitOnIsRefusedInEveryMode) {
    testing::expectUnusableDatabasesRefused(CRASH_SERVICE_PROGRAM, "crash-service",
                                            std::string("--api-key ") + testing::CrashServiceProcess::kAPIKeys[0],
                                            folder.path());
}

TEST_F(CrashServiceProgramTest, AServiceThatCannotStartLeavesNoFileItMade) {
    const std::string serving = std::string("--api-key ") + testing::CrashServiceProcess::kAPIKeys[0];
    testing::expectATakenPortLeavesNoFileMade(CRASH_SERVICE_PROGRAM, "crash-service", serving, folder.path());

    // Nor one whose certificate cannot be read.
    const auto database = folder.path() / "secure.sqlite";
    const auto missing = folder.path() / "missing.pem";
    // The certificate file does not exist, so the run exits 1 with a "crash-service: " message,
    // and the database named on the command line must not exist afterwards.
    const testing::StoreListing ran =
        testing::ranToItsEnd(std::string(CRASH_SERVICE_PROGRAM) + " --database " + database.string() + " --port 0 " +
                             serving + " --certificate " + missing.string() + " --key " + missing.string());
    EXPECT_EQ(ran.exitStatus, 1);
    EXPECT_TRUE(ran.output.starts_with("crash-service: ")) << ran.output;
    EXPECT_FALSE(std::filesystem::exists(database));
}

TEST_F(CrashServiceProgramTest, AnUploadThatIsNoWholeFormIsRefusedAndTheServiceGoesOn) {
    const std::string whole = uploadBody("6553f1");
    const std::string form = std::string("multipart/form-data; boundary=") + kBoundary;
    // The table covers forms that are cut short, mismatched or without a boundary, duplicated
    // parts, and a body that is no multipart form at all. Each must get 400 and nothing held.
    const struct {
        const char* what;
        std::string body;
        std::string contentType;
    } refused[] = {
        {"cut short", whole.substr(0, whole.size() / 2), form},
        {"without its last boundary", whole.substr(0, whole.rfind("--" + std::string(kBoundary))), form},
        {"another boundary", whole, "multipart/form-data; boundary=other"},
        {"no boundary", whole, "multipart/form-data"},
        {"a part without a name", "--zembrix-test-boundary\r\nContent-Disposition: form-data\r\n\r\nx\r\n--zembrix-test-boundary--", form},
        {"a second file", uploadBody("6553f1", "clg", "first", filePart("6553f1.clg", "second")), form},
        {"a second identifier", uploadBody("6553f1", "clg", "x", "--" + std::string(kBoundary) +
                                           "\r\nContent-Disposition: form-data; name=\"report[identifier]\"\r\n\r\n77aa02\r\n"), form},
        {"no form at all", "report[file]=x", "application/x-www-form-urlencoded"},
    };
    for (const auto& attempt : refused)
        EXPECT_EQ(upload("", attempt.body, attempt.contentType), 400) << attempt.what;
    EXPECT_TRUE(service.listed("reports").empty());
    // After all those refusals, a whole upload is still taken.
    EXPECT_EQ(upload("6553f1"), 201);
    EXPECT_EQ(service.listed("reports").size(), 1u);
}

// A reporter may send uploads the service refuses without end, each with a target as long as a request
// line may be: what is kept of them stays bounded, while the requests answered as done are kept whole.
TEST_F(CrashServiceProgramTest, OfTheRequestsRefusedTheLastAreKeptAndEachCut) {
    // Each POST carries no Content-Type, so the form is empty and gets "no report[file]" with 400,
    // recorded. The 3000-character pad makes every target longer than 2 KiB. Of the 1010 refusals,
    // the first one kept is n=10 (1010 - 1000 + 0), cut to 2048 bytes.
    constexpr int kRefused = 1010;
    const std::string pad = "&pad=" + std::string(3000, 'a');
    for (int i = 0; i < kRefused; ++i) {
        ASSERT_EQ(status("POST", kAppPath + "/reports?n=" + std::to_string(i) + pad,
                         reporter(testing::CrashServiceProcess::kAPIKeys[0])),
                  400);
    }
    // The answered request comes after all the refusals and is kept at full length.
    const std::string taken = kAppPath + "/settings?n=taken" + pad;
    ASSERT_EQ(status("GET", taken, reporter(testing::CrashServiceProcess::kAPIKeys[0])), 200);

    const auto requests = service.listed("requests");
    ASSERT_EQ(requests.size(), 1000u + 1);
    for (size_t i = 0; i < 1000; ++i) {
        const std::string target = requests[i].find("target")->stringValue();
        EXPECT_TRUE(target.starts_with(kAppPath + "/reports?n=" + std::to_string(kRefused - 1000 + i) + "&"))
            << "the last ones, in order";
        EXPECT_EQ(target.size(), 2048u);
        EXPECT_EQ(requests[i].find("status")->integerValue(), 400);
    }
    EXPECT_EQ(requests.back().find("target")->stringValue(), taken);
}

TEST_F(CrashServiceProgramTest, ABodyPastTheLimitIsRefusedBeforeItIsRead) {
    // The port is whatever follows the last colon of the service URL.
    const int port = std::stoi(service.url().substr(service.url().rfind(':') + 1));
    core::FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Content-Length is 16 MiB plus one, 16777217, and no body follows. A 413 can only come if the
    // service refuses on the header alone.
    const std::string head = "POST " + kAppPath + "/reports HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                             "multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string((16 << 20) + 1) +
                             "\r\n\r\n";
    ::send(socket.get(), head.data(), head.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[256];
    // Reads until the status line is in, or the connection closes.
    for (ssize_t got; answer.find("\r\n") == std::string::npos && (got = ::recv(socket.get(), chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, static_cast<size_t>(got));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer;
}

} // namespace
} // namespace zm
