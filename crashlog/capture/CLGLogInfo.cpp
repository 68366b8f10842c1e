/*
 * Keeps what the application tells the crash reporter (the user fields and up to kPairLimit custom
 * keys) as heap strings behind atomic pointers, and writes them into a crash record. Setters build
 * a whole new copy, swap the pointer and free the old copy, so CLGWriteUserLogAndKeys can load
 * each pointer and read it through CLGReadString without a lock. CLGLogSetUp must run before
 * CLGCustomKeyStore: until it sets pairLimit and makes the pairs array, storing does nothing.
 * CLGTruncateEscaped cuts values so that no percent escape, and no escaped UTF-8 character, is
 * split.
 */
#include "crashlog/capture/CLGLogInfo.h"

#include "crashlog/capture/CLGMemory.h"
#include "crashlog/capture/CLGSafeLog.h"
#include "crashlog/record/CLGRecordWriter.h"
#include "platform/core/Encoding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zm {
namespace {

// Crash-time read bounds: each user field is passed kUserLimit, and a custom key with no NUL
// within kKeyLimit bytes is written as its first kKeyLimit bytes.
constexpr size_t kUserLimit = 4096;
constexpr size_t kKeyLimit = 1024;

int hexDigit(char letter) {
    if (letter >= '0' && letter <= '9')
        return letter - '0';
    if (letter >= 'a' && letter <= 'f')
        return letter - 'a' + 10;
    if (letter >= 'A' && letter <= 'F')
        return letter - 'A' + 10;
    return -1;
}

// One byte of escaped text at `at`: "%XX" or a plain byte. Answers its length.
size_t unitAt(std::string_view text, size_t at, uint8_t* byte) {
    // A '%' counts as an escape only when two hex digits follow inside the text, so "%4" at the
    // end or "%zz" is taken as a plain '%' byte.
    if (text[at] == '%' && at + 2 < text.size() && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
        *byte = static_cast<uint8_t>(hexDigit(text[at + 1]) << 4 | hexDigit(text[at + 2]));
        return 3;
    }
    *byte = static_cast<uint8_t>(text[at]);
    return 1;
}

// How many bytes the UTF-8 character that starts with `lead` has (1 for a stray byte).
size_t characterLength(uint8_t lead) {
    // 0xf0–0xf4 lead 4 bytes, 0xe0–0xef lead 3 and 0xc2–0xdf lead 2; 0xf5 and up, 0xc0, 0xc1,
    // continuation bytes and ASCII each count as one.
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    if (lead >= 0xe0)
        return lead <= 0xef ? 3 : 1;
    if (lead >= 0xc2)
        return 2;
    return 1;
}

// The copy is released with free(), as the destructor and the swapping setters do.
char* heapCopy(std::string_view text) {
    auto* copy = static_cast<char*>(malloc(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace

CLGLogInfo::~CLGLogInfo() {
    free(userIdentifier.load());
    free(userName.load());
    free(userEmail.load());
    // The pairs check covers a CLGLogInfo that was never set up, whose array was never made.
    for (uint32_t i = 0; pairs && i < pairCount.load(); ++i) {
        free(pairs[i].key.load());
        free(pairs[i].value.load());
    }
    delete[] pairs;
}

void CLGLogSetUp(CLGLogInfo& log) {
    log.sizeLimit = 64000;
    log.lastOffset = 0;
    if (log.runningLogPath) {
        // Every start begins with an empty log.
        const int fd = open(log.runningLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    log.userIdentifier = nullptr;
    log.userName = nullptr;
    log.userEmail = nullptr;
    // The array is made once; a second set-up reuses it and starts again from an empty count.
    if (!log.pairs)
        log.pairs = new CLGCustomPair[CLGLogInfo::kPairLimit];
    log.pairCount = 0;
    log.rotationIndex = 0;
    log.pairLimit = CLGLogInfo::kPairLimit;
}

std::string CLGTruncateEscaped(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // Walks whole characters: each step takes a lead unit, then as many following units of the
    // form 10xxxxxx as characterLength asks, and stops before the first character that ends past
    // limit. With limit 1024, 1020 'b' then "%C3%A9" keeps 1020 because the é ends at 1026, while
    // 1018 'd' then "%C3%A9" keeps all 1024.
    size_t kept = 0;
    while (kept < text.size()) {
        uint8_t byte = 0;
        size_t end = kept + unitAt(text, kept, &byte);
        for (size_t rest = characterLength(byte) - 1; rest > 0 && end < text.size(); --rest) {
            uint8_t continuation = 0;
            const size_t length = unitAt(text, end, &continuation);
            // A missing continuation ends the character early, so a stray lead byte still moves
            // the walk forward by its own unit.
            if ((continuation & 0xc0) != 0x80)
                break;
            end += length;
        }
        if (end > limit)
            break;
        kept = end;
    }
    return std::string(text.substr(0, kept));
}

void CLGCustomKeyStore(CLGLogInfo& log, const char* value, const char* key) {
    // pairLimit stays 0 until CLGLogSetUp, which also makes the pairs array.
    if (log.pairLimit == 0 || !value || !key)
        return;
    // The value is cut before the lookup, so each path below takes ownership of this one copy; the
    // key is copied as given and is bounded only when it is read at crash time.
    char* stored = heapCopy(CLGTruncateEscaped(value, CLGLogInfo::kValueLimit));
    const uint32_t count = log.pairCount.load();
    for (uint32_t i = 0; i < count; ++i) {
        if (strcmp(log.pairs[i].key.load(), key) == 0) {
            free(log.pairs[i].value.exchange(stored));
            return;
        }
    }
    // When the store is full, rotationIndex walks 0..pairLimit-1 and wraps. With 64 pairs, the
    // 65th new key replaces index 0 and the 66th replaces index 1, while pairCount stays 64.
    if (count == log.pairLimit) {
        if (log.rotationIndex >= log.pairLimit)
            log.rotationIndex = 0;
        CLGCustomPair& pair = log.pairs[log.rotationIndex++];
        free(pair.key.exchange(heapCopy(key)));
        free(pair.value.exchange(stored));
        return;
    }
    // Both strings are in place before pairCount grows, so a writer that loads the new count finds
    // the pair filled.
    log.pairs[count].key = heapCopy(key);
    log.pairs[count].value = stored;
    log.pairCount.store(count + 1);
}

void CLGCaptureContextSetString(std::atomic<char*>& slot, const std::optional<std::string>& text, bool escape) {
    // The literal "(null)" is stored as it is, without escaping.
    const std::string stored = !text ? "(null)" : escape ? core::percentEscape(*text) : *text;
    free(slot.exchange(heapCopy(stored)));
}

void CLGWriteUserLogAndKeys(CLGRecordWriter& writer, const CLGLogInfo& log, CLGSessionLogMove move) {
    const char* identifier = log.userIdentifier.load();
    const char* name = log.userName.load();
    const char* email = log.userEmail.load();
    writer.beginLine("user");
    writer.beginObject();
    // With no user field set, the object stays empty; once any field is set, all three members are
    // written, including the null ones.
    if (identifier || name || email) {
        writer.checkedStringMember("name", name, kUserLimit);
        writer.checkedStringMember("id", identifier, kUserLimit);
        writer.checkedStringMember("email", email, kUserLimit);
    }
    writer.endObject();
    writer.endLine();

    writer.beginLine("log");
    writer.beginObject();
    writer.numberMember("last_offset", log.lastOffset);
    writer.endObject();
    writer.endLine();

    // A Keep call or a missing path leaves the log where it is; a failed rename is only logged,
    // and the record goes on.
    if (move == CLGSessionLogMove::Move && log.runningLogPath && log.crashLogPath &&
        rename(log.runningLogPath, log.crashLogPath) != 0)
        CLGSafeLog("[Logging] Unable to rename log log to %s\n");

    writer.beginLine("custom_attributes");
    writer.beginObject();
    const uint32_t count = log.pairCount.load();
    // The count is loaded once, so pairs that a store appends meanwhile are not written.
    for (uint32_t i = 0; i < count && log.pairs; ++i) {
        const char* key = log.pairs[i].key.load();
        size_t keyLength = 0;
        // An unreadable key is skipped together with its value, so every member has a name; an
        // unreadable value gets a placeholder instead.
        if (!CLGReadString(key, kKeyLimit, &keyLength))
            continue;
        writer.key(key, keyLength);
        const char* value = log.pairs[i].value.load();
        size_t valueLength = 0;
        if (CLGReadString(value, CLGLogInfo::kValueLimit, &valueLength))
            writer.stringElement(value, valueLength);
        else
            writer.stringElement("(string unreadable)");
    }
    writer.endObject();
    writer.endLine();
}

} // namespace zm
