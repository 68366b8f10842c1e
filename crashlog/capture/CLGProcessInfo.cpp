/*
 * Finds this process's and its parent's ids and names and writes them as the "process_info" line
 * of a record, with the names copied into the arena at gather time. It also keeps a list of every
 * process under a proc directory. The list is built ahead of a crash and published through an
 * atomic slot, and the writer emits it as the "external_process_info" line. Every name comes from
 * the process's comm file.
 */
#include "crashlog/capture/CLGProcessInfo.h"

#include "crashlog/capture/CLGMemory.h"
#include "crashlog/record/CLGRecordWriter.h"
#include "platform/core/Files.h"
#include "platform/core/SystemFacts.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace zm {
namespace {

// The most bytes of an external process's name that go into the record.
constexpr size_t kNameLimit = 64;

// Only an entry name made wholly of digits counts as a process: "1234" gives 1234, while "self" or
// "12a" gives nullopt.
std::optional<int32_t> processId(const std::string& name) {
    int32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || name.empty())
        return std::nullopt;
    return pid;
}

} // namespace

// Each name came from strdup and so goes back with free; the array came from new[] and so goes
// with delete[].
CLGProcessList::~CLGProcessList() {
    for (size_t i = 0; i < count; ++i)
        free(entries[i].name);
    delete[] entries;
}

std::string CLGProcessName(int32_t pid, const std::filesystem::path& proc) {
    auto comm = core::readRegularFile(proc / std::to_string(pid) / "comm", core::kMostSystemFactBytes);
    if (!comm.ok())
        return "unknown";
    std::string name = std::move(comm).value();
    // comm ends its one line with a newline, so "bash\n" becomes "bash".
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void CLGProcessInfoGather(CLGProcessInfo& process, bool debuggerAttached, CLGAllocator* allocator) {
    process.pid = getpid();
    process.parentPid = getppid();
    process.name = CLGArenaCopyString(allocator, CLGProcessName(process.pid));
    process.parentName = CLGArenaCopyString(allocator, CLGProcessName(process.parentPid));
    process.debugger = debuggerAttached;
}

void CLGWriteProcessInfo(CLGRecordWriter& writer, const CLGProcessInfo& process) {
    writer.beginLine("process_info");
    writer.beginObject();
    writer.numberMember("pid", static_cast<uint64_t>(process.pid));
    writer.stringMember("name", process.name);
    writer.numberMember("parent_pid", static_cast<uint64_t>(process.parentPid));
    writer.stringMember("parent_name", process.parentName);
    writer.booleanMember("debugger", process.debugger);
    writer.endObject();
    writer.endLine();
}

// On a listing failure the slot keeps its earlier list. The new list is filled in completely
// before the exchange publishes it, and the list it replaces is deleted. Entries that are not
// numbers or not directories are skipped.
void CLGProcessListRefresh(std::atomic<CLGProcessList*>& slot, const std::filesystem::path& proc) {
    auto listing = core::listDirectory(proc);
    if (!listing.ok())
        return;
    std::vector<CLGProcessList::Entry> entries;
    for (const core::DirectoryEntry& entry : listing.value()) {
        const auto pid = processId(entry.name);
        if (!pid || !entry.isDirectory)
            continue;
        entries.push_back({*pid, strdup(CLGProcessName(*pid, proc).c_str())});
    }
    auto* list = new CLGProcessList;
    list->count = entries.size();
    list->entries = new CLGProcessList::Entry[entries.size()];
    std::copy(entries.begin(), entries.end(), list->entries);
    delete slot.exchange(list);
}

void CLGWriteExternalProcesses(CLGRecordWriter& writer, const CLGProcessList* list) {
    writer.beginLine("external_process_info");
    writer.beginArray();
    // A null list still writes an empty array, so the line is always present.
    for (size_t i = 0; list && i < list->count; ++i) {
        writer.beginObject();
        writer.numberMember("pid", static_cast<uint64_t>(list->entries[i].pid));
        writer.checkedStringMember("name", list->entries[i].name, kNameLimit);
        writer.endObject();
    }
    writer.endArray();
    writer.endLine();
}

} // namespace zm
