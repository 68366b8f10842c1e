// links: problemsets platform_host
// Problem sets on disk: opening a set (reading and parsing every line) and saving it (writing it whole,
// flushed to the disk), at 100 problems (one frame's budget is 16.7 ms) and 1000; opening a set of the
// largest size read, of short lines (the most problems) or of one line, with the memory the read set
// takes; reading one very long line; the row of a set showing such a line, built and drawn on the main
// thread (goal: within a frame); listing a folder of 500 sets.

#include "JTMathParser/ExprTextReader.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/UserDefaults.h"
#include "platform/documents/testing/DocumentTesting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Window.h"
#include "playground/PlaygroundView.h"
#include "problemsets/documents/ProblemListDocument.h"
#include "problemsets/store/QVDocumentDataController.h"

#include <fstream>
#include <string>

#include <malloc.h>

#include <benchmark/benchmark.h>

namespace {

using namespace zm;

// A set of `count` problems of the kinds players type: equations, fractions, powers, products.
std::string setText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string a = std::to_string(i % 9 + 2);
        const std::string b = std::to_string(i % 7 + 1);
        switch (i % 4) {
        case 0:
            text += a + "x + " + b + " = " + b + "x - " + a + "\n";
            break;
        case 1:
            text += "(" + a + "x^2 * " + b + "y) / (" + b + "x)\n";
            break;
        case 2:
            text += a + "(x + " + b + ") + 3(x - 1)\n";
            break;
        default:
            text += "x^" + b + " * x^" + a + " * y\n";
            break;
        }
    }
    return text;
}

struct Disk {
    core::TemporaryFolder folder;
    core::MainLoop loop{std::make_shared<core::ManualClock>()};

    std::shared_ptr<ProblemListDocument> open(const std::filesystem::path& url) {
        auto document = ProblemListDocument::create(url);
        document->open({});
        documents::testing::settle(loop);
        return document;
    }
};

void BM_OpenSet(benchmark::State& state) {
    Disk disk;
    const std::filesystem::path url = disk.folder.path() / "Set.problemlist";
    if (!core::writeFileAtomically(url, setText(int(state.range(0)))).ok())
        return state.SkipWithError("cannot write the set");
    for (auto _ : state) {
        const std::shared_ptr<ProblemListDocument> document = disk.open(url);
        if (document->totalProblems() != size_t(state.range(0)))
            return state.SkipWithError("the set did not open");
    }
}
BENCHMARK(BM_OpenSet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveSet(benchmark::State& state) {
    Disk disk;
    const std::filesystem::path url = disk.folder.path() / "Set.problemlist";
    if (!core::writeFileAtomically(url, setText(int(state.range(0)))).ok())
        return state.SkipWithError("cannot write the set");
    const std::shared_ptr<ProblemListDocument> document = disk.open(url);
    for (auto _ : state) {
        bool saved = false;
        document->save(documents::SaveOperation::ForOverwriting, [&](bool success) { saved = success; });
        documents::testing::settle(disk.loop);
        if (!saved)
            return state.SkipWithError("the set did not save");
    }
}
BENCHMARK(BM_SaveSet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The bytes the allocator holds now, in its heaps and in blocks of their own.
double allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// A line of about `bytes` bytes that reads as a sum of as many terms as it holds: the most a line can
// ask of the reader, and of a row.
std::string longestSum(size_t bytes) {
    std::string line = "1234567x";
    while (line.size() + 9 <= bytes)
        line += "+1234567x";
    return line;
}

// A set file of the largest size read, of short lines (range 0 = 0: the most problems), of lines of the
// longest read (1: the most terms), or of one line kept as typed (2). The memory counted is what the
// read set holds.
void BM_OpenLargestSet(benchmark::State& state) {
    Disk disk;
    const std::filesystem::path url = disk.folder.path() / "Set.problemlist";
    const std::string line = state.range(0) == 0 ? "x + 12\n"
                             : state.range(0) == 1 ? longestSum(zm::ExprTextReader::kLongestText) + "\n"
                                                   : "x+1+";
    std::string text;
    text.reserve(ProblemListDocument::kLargestSet);
    while (text.size() + line.size() <= ProblemListDocument::kLargestSet)
        text += line;
    if (!core::writeFileAtomically(url, text).ok())
        return state.SkipWithError("cannot write the set");
    size_t problems = 0;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = allocatedBytes();
        state.ResumeTiming();
        const std::shared_ptr<ProblemListDocument> document = disk.open(url);
        state.PauseTiming();
        held = allocatedBytes() - before;
        state.ResumeTiming();
        problems = document->totalProblems();
        if (problems == 0)
            return state.SkipWithError("the set did not open");
        state.PauseTiming();
        // The list is freed on the file queue: that is not the next opening's.
        document->setProblems(nullptr);
        documents::testing::settle(disk.loop);
        state.ResumeTiming();
    }
    state.counters["problems"] = double(problems);
    state.counters["heldMB"] = held / (1 << 20);
}
BENCHMARK(BM_OpenLargestSet)->ArgName("lines")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One line of `state.range(0)` bytes, a sum of as many terms as it holds, read from a set's text: a
// line up to the longest read is parsed (and the model's sums grow with the square of their terms), a
// longer one kept as typed, in time that grows in step with its length.
void BM_ReadOneLongLine(benchmark::State& state) {
    const std::string line = longestSum(size_t(state.range(0)));
    for (auto _ : state) {
        const auto problems = ProblemListDocument::problemsOf(line);
        if (!problems || problems->problems->size() != 1)
            return state.SkipWithError("the line did not read as one problem");
    }
}
BENCHMARK(BM_ReadOneLongLine)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

// The row of a set showing a line of `state.range(0)` bytes, on a 1024 x 768 tablet: its still
// playground made for the problem (as the set's screen makes it when the row comes into sight) and
// drawn. The line is a sum of as many terms as it holds, read as one (range 1 = 1, up to the longest
// line read), or a text kept as typed (range 1 = 0).
void BM_LongLineRow(benchmark::State& state) {
    host::HeadlessHost host({ui::Idiom::Tablet, 1});
    const auto row = zm::PlaygroundView::create({{0, 0}, {900, 100}});
    host.window().addSubview(row);
    std::string line = "#";
    while (line.size() < size_t(state.range(0)))
        line += "x+";
    if (state.range(1) == 1)
        line = longestSum(size_t(state.range(0)));
    const auto read = ProblemListDocument::problemsOf(line);
    if (!read || read->problems->size() != 1)
        return state.SkipWithError("the line did not read as one problem");
    const ExprPtr problem = read->problems->front();
    for (auto _ : state) {
        row->setSpacingRect(row->bounds());
        row->setNewProblem(problem->copyWithBag(nullptr));
        row->disableTouchInput();
        host.advance(1.0 / 60);
    }
}
BENCHMARK(BM_LongLineRow)
    ->ArgNames({"bytes", "parsed"})
    ->Args({64, 1})
    ->Args({512, 1})
    ->Args({1 << 10, 0})
    ->Args({4 << 20, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ListSets(benchmark::State& state) {
    Disk disk;
    core::FileLocations locations = core::FileLocations::underRoot(disk.folder.path(), {});
    const std::filesystem::path sets = locations.documents / "ProblemLists";
    std::filesystem::create_directories(sets);
    for (int i = 0; i < state.range(0); ++i)
        std::ofstream(sets / ("Set " + std::to_string(i) + ".problemlist"));
    core::FileLocations::setShared(locations);
    core::UserDefaults::setStandard(std::make_shared<core::UserDefaults>(disk.folder.path() / "defaults.plist"));
    // No cloud: the device's folder is listed.
    const std::shared_ptr<QVDocumentDataController> store = QVDocumentDataController::create();
    documents::testing::settle(disk.loop);
    for (auto _ : state) {
        store->loadDocumentURLs();
        if (store->documentURLs().size() != size_t(state.range(0)))
            return state.SkipWithError("the sets were not listed");
    }
}
BENCHMARK(BM_ListSets)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
