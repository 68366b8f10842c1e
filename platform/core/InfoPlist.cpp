/*
 * Holds the application's information dictionary for every thread behind one mutex. The dictionary
 * is read on first use from "Info.plist" in the shared resources location. A missing or unreadable
 * file is logged as a warning and stands as an empty dictionary. setInfoDictionary replaces what
 * is held. ScopedInfoDictionary installs a dictionary for its lifetime, then puts back a copy of
 * the one it replaced.
 */
#include "platform/core/InfoPlist.h"

#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <mutex>

namespace core {

namespace {

struct SharedInfo {
    std::mutex lock;
    std::shared_ptr<const Dictionary> dictionary; // guarded by lock; read at first use
};

SharedInfo& sharedInfo() {
    // Never destroyed: a thread left running at the program's end may use it while exit() runs.
    static SharedInfo* info = new SharedInfo;
    return *info;
}

} // namespace

// A read or parse failure is returned unchanged. A property list whose top is not a dictionary
// fails with code 1 of the property-list domain, naming the path.
Result<Dictionary> readInfoDictionary(const std::filesystem::path& path) {
    const Result<std::string> text = readRegularFile(path, kMostResourceFileBytes);
    if (!text)
        return text.error();
    Result<Value> value = parsePropertyList(*text);
    if (!value)
        return value.error();
    if (Dictionary* dictionary = value.value().asDictionary())
        return std::move(*dictionary);
    return Error{std::string(kPropertyListErrorDomain), 1, path.string() + " holds no dictionary", {}};
}

Dictionary infoDictionary() {
    // Returns a copy, so a later setInfoDictionary leaves what the caller holds unchanged.
    return *sharedInfoDictionary();
}

std::shared_ptr<const Dictionary> sharedInfoDictionary() {
    SharedInfo& shared = sharedInfo();
    std::lock_guard guard(shared.lock);
    // The file is read while the lock is held, so threads that arrive first together load it only
    // once. A failed read still stores an empty dictionary, so the file is not retried and the
    // warning is logged only once.
    if (!shared.dictionary) {
        const auto path = FileLocations::shared().resources / "Info.plist";
        Result<Dictionary> read = readInfoDictionary(path);
        if (!read)
            log(LogLevel::Warning, "the application's information is missing: " + read.error().text());
        shared.dictionary = std::make_shared<const Dictionary>(read ? std::move(read.value()) : Dictionary());
    }
    return shared.dictionary;
}

void setInfoDictionary(Dictionary dictionary) {
    SharedInfo& shared = sharedInfo();
    std::lock_guard guard(shared.lock);
    shared.dictionary = std::make_shared<const Dictionary>(std::move(dictionary));
}

ScopedInfoDictionary::ScopedInfoDictionary(Dictionary dictionary)
    : m_previous(infoDictionary()) {
    setInfoDictionary(std::move(dictionary));
}

ScopedInfoDictionary::~ScopedInfoDictionary() {
    setInfoDictionary(std::move(m_previous));
}

} // namespace core
