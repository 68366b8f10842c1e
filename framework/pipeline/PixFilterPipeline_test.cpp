/*
 * Tests that build filter pipelines from property-list configurations. Most tests use a private
 * registry whose only class, "Recorder", writes each call it receives as one line of text, so a
 * test can compare the calls a configuration produced with an expected list. The helpers plist and
 * filterXml wrap filter dictionaries into the "Filters" array the pipeline reads. testRegistry is
 * built once and shared by those tests. The remaining tests use the framework's shared registry
 * and real filters to cover loading from files, reading frames back, every registered method
 * taking a value of its form, and rewiring the chain from input to output after each change.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixFilterGroup.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/filters/geometry/PixToneCurveFilter.h"
#include "framework/pipeline/PixFilterPipeline.h"
#include "framework/pipeline/PixPipelineConfiguration.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/Image.h"

#include <sstream>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::PixTestImageSource;

// A member of a configuration that writes down the calls it gets; it draws nothing.
class RecordingFilter : public PixFilterGroup {
public:
    // The constructor is private, so this is the only way to make one; the registry's
    // add<RecordingFilter> makes a plain instance through T::create().
    static std::shared_ptr<RecordingFilter> create() { return std::shared_ptr<RecordingFilter>(new RecordingFilter); }

    // One entry per call received, in order; the level initialiser pushes its own entry before any
    // setter runs.
    std::vector<std::string> calls;

    void setIntensity(float intensity) { record() << "setIntensity " << intensity; }
    void setCount(int count) { record() << "setCount " << count; }
    void setCenter(core::Point center) { record() << "setCenter " << center.x << ", " << center.y; }
    void setTitle(std::string title) { record() << "setTitle " << title; }
    void setControlPoints(std::vector<core::Point> points) {
        // The Line lives until the method returns, so every point is streamed into it before its
        // destructor adds the whole text as one entry.
        auto line = record();
        line << "setControlPoints";
        for (const core::Point point : points)
            line << " (" << point.x << ", " << point.y << ")";
    }
    void setWeights(std::vector<float> weights) {
        // As in setControlPoints, one named Line collects every weight before it becomes a single
        // entry.
        auto line = record();
        line << "setWeights";
        for (const float weight : weights)
            line << " " << weight;
    }
    void setRegion(core::Rect region) {
        // Writes origin then size, so float(0.25), float(0), float(0.5), float(1) appear as
        // "setRegion 0.25 0 0.5 1".
        record() << "setRegion " << region.minX() << " " << region.minY() << " " << region.width() << " "
                 << region.height();
    }
    void reset() { record() << "reset"; }

private:
    RecordingFilter() = default;

    // A line of the record, added when it goes out of scope.
    struct Line : std::ostringstream {
        explicit Line(std::vector<std::string>& lines)
            : lines(lines) {}
        // The temporary from record() dies at the end of the full expression, after all its <<
        // have run, so each call adds exactly one complete entry.
        ~Line() { lines.push_back(str()); }
        std::vector<std::string>& lines;
    };
    // Returning the prvalue relies on guaranteed copy elision; there is one Line, hence one push,
    // and the stream never needs to be copied.
    Line record() { return Line(calls); }
};

const PixFilterRegistry& testRegistry() {
    // A function-local static is initialised once, on first use and safely across threads, and
    // every test that calls this gets the same catalogue.
    static const PixFilterRegistry registry = [] {
        PixFilterRegistry made;
        // setPasses: reuses setCount under another selector with a range of 1 to 8 and the meaning
        // "passes", so range refusals can be tested without another setter; the two initialisers
        // let a test name one or both.
        made.add<RecordingFilter>("Recorder")
            .set("setIntensity:", &RecordingFilter::setIntensity)
            .set("setCount:", &RecordingFilter::setCount)
            .set("setCenter:", &RecordingFilter::setCenter)
            .set("setTitle:", &RecordingFilter::setTitle)
            .set("setControlPoints:", &RecordingFilter::setControlPoints)
            .set("setWeights:", &RecordingFilter::setWeights)
            .set("setRegion:", &RecordingFilter::setRegion)
            .set("setPasses:", &RecordingFilter::setCount, {"passes", PixFilterRegistry::Range{1, 8}})
            .action("reset", &RecordingFilter::reset)
            .initialiser<int>("initWithLevel:", [](int level) {
                // This entry comes before any setter's, which is why "made at level 3" heads the
                // expected calls even though initWithLevel: is listed late.
                auto made = RecordingFilter::create();
                made->calls.push_back("made at level " + std::to_string(level));
                return made;
            })
            .initialiser<int>("initWithDepth:", [](int) { return RecordingFilter::create(); });
        return made;
    }();
    return registry;
}

// Wraps filter dictionaries in a top-level dict under "Filters"; value() expects the test's own
// XML to parse.
core::Value plist(const std::string& filtersXml) {
    return core::parsePropertyList("<plist><dict><key>Filters</key><array>" + filtersXml + "</array></dict></plist>")
        .value();
}

// The Attributes key is left out entirely when attributesXml is empty, giving a filter with only
// its FilterName.
std::string filterXml(const std::string& name, const std::string& attributesXml = "") {
    return "<dict><key>FilterName</key><string>" + name + "</string>" +
           (attributesXml.empty() ? "" : "<key>Attributes</key><dict>" + attributesXml + "</dict>") + "</dict>";
}

TEST(PixFilterPipeline, CallsTheConfiguredMethodsWithTheirTypedValuesInOrder) {
    // float(3.9) reaches the int setter as 3; only "a" of NSString(a, b) is kept; the NSString
    // element among the points is dropped; float(x) counts as 0; reset ignores its text;
    // setIntensity: is given twice.
    const std::string attributes = "<key>setIntensity:</key><string>float(0.25)</string>"
                                   "<key>setCount:</key><string>float(3.9)</string>"
                                   "<key>setCenter:</key><string>CGPoint(0.5, 0.75)</string>"
                                   "<key>setTitle:</key><string>NSString(a, b)</string>"
                                   "<key>setControlPoints:</key><array><string>CGPoint(0, 0)</string>"
                                   "<string>NSString(dropped)</string><string>CGPoint(1, 1)</string></array>"
                                   "<key>setWeights:</key><array><string>float(1)</string><string>float(x)</string></array>"
                                   "<key>reset</key><string>anything</string>"
                                   "<key>setRegion:</key><array><string>float(0.25)</string><string>float(0)</string>"
                                   "<string>float(0.5)</string><string>float(1)</string></array>"
                                   "<key>initWithLevel:</key><string>float(3)</string>"
                                   "<key>setPasses:</key><string>float(8)</string>"
                                   "<key>setIntensity:</key><string>float( 7.5 units)</string>";
    // No input or output is given, so only the filters built are checked.
    auto pipeline = PixFilterPipeline::createWithConfiguration(plist(filterXml("Recorder", attributes)), nullptr,
                                                               nullptr, testRegistry());
    ASSERT_TRUE(pipeline) << pipeline.error().text();
    ASSERT_EQ(pipeline.value()->filters().size(), 1u);
    // The static_cast holds because this registry can make no class other than RecordingFilter.
    const auto& recorder = static_cast<RecordingFilter&>(*pipeline.value()->filters()[0]);
    // The initialiser makes the filter, wherever it stands; a key given twice keeps its first place and its
    // last value, as a dictionary does.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"made at level 3", "setIntensity 7.5", "setCount 3", "setCenter 0.5, 0.75",
                                        "setTitle a", "setControlPoints (0, 0) (1, 1)", "setWeights 1 0", "reset",
                                        "setRegion 0.25 0 0.5 1", "setCount 8"}));
}

TEST(PixFilterPipeline, AWholeNumberBeyondItsTypeTakesTheNearestEnd) {
    // Whole numbers are clamped by convert: 1e12 becomes the int maximum, -1e12 the int lowest,
    // and -3.9 truncates toward zero to -3.
    const std::pair<const char*, const char*> cases[] = {
        {"float(1e12)", "setCount 2147483647"}, {"float(-1e12)", "setCount -2147483648"}, {"float(-3.9)", "setCount -3"}};
    for (const auto& [text, call] : cases) {
        auto pipeline = PixFilterPipeline::createWithConfiguration(
            plist(filterXml("Recorder", std::string("<key>setCount:</key><string>") + text + "</string>")), nullptr,
            nullptr, testRegistry());
        ASSERT_TRUE(pipeline) << pipeline.error().text();
        EXPECT_EQ(static_cast<RecordingFilter&>(*pipeline.value()->filters()[0]).calls, std::vector<std::string>{call})
            << text;
    }
}

TEST(PixFilterPipeline, ReadsTypedTexts) {
    struct Case {
        const char* text;
        PixPipelineValue value;
    };
    // Per the expectations, an empty or nan number reads as 0, a point with one number gets y = 0,
    // three numbers keep the first and last, and the type may sit inside other text.
    const Case cases[] = {
        {"float(0.25)", {PixPipelineValue::Kind::Float, 0.25f, {}, {}, {}}},
        {"float(-2e1)", {PixPipelineValue::Kind::Float, -20, {}, {}, {}}},
        {"float()", {PixPipelineValue::Kind::Float, 0, {}, {}, {}}},
        {"float(nan)", {PixPipelineValue::Kind::Float, 0, {}, {}, {}}},
        {"CGPoint(0.5, 0.75)", {PixPipelineValue::Kind::Point, 0, {0.5f, 0.75f}, {}, {}}},
        {"CGPoint(3)", {PixPipelineValue::Kind::Point, 0, {3, 0}, {}, {}}},
        {"CGPoint(1, 2, 4)", {PixPipelineValue::Kind::Point, 0, {1, 4}, {}, {}}},
        {"NSString(a, b)", {PixPipelineValue::Kind::String, 0, {}, "a", {}}},
        {"the float(2) inside", {PixPipelineValue::Kind::Float, 2, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        const auto value = readPixPipelineValue(core::Value(c.text));
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value.value(), c.value) << c.text;
    }
    // A text up to the longest value is read; a longer one is refused for its length, quoted short.
    const std::string longest = "NSString(" + std::string(kPixPipelineMostValueBytes - 10, 'a') + ")";
    const auto read = readPixPipelineValue(core::Value(longest));
    // Only the first 200 characters of the error are printed, since it may quote the huge text.
    ASSERT_TRUE(read) << read.error().description.substr(0, 200);
    EXPECT_EQ(read.value().text.size(), kPixPipelineMostValueBytes - 10);
    const auto tooLong = readPixPipelineValue(core::Value(longest + " "));
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().description.find("is longer than any value a filter takes"), std::string::npos);
    // The refusal quotes only part of the text, keeping the message under 300 bytes.
    EXPECT_LT(tooLong.error().description.size(), 300u);
}

TEST(PixFilterPipeline, RefusesWhatItCannotReadAndConnectsNothing) {
    struct Case {
        const char* name;
        std::string configuration; // a property list, or the name of a file that does not exist
        const char* reason;
    };
    // Each reason is searched as a substring of the error, so it only needs to hold the
    // distinctive part.
    const Case cases[] = {
        {"no filters", "<plist><dict/></plist>", "no \"Filters\""},
        {"filters that are no array", "<plist><dict><key>Filters</key><string>x</string></dict></plist>",
         "no \"Filters\""},
        {"a filter that is no dictionary",
         "<plist><dict><key>Filters</key><array><string/></array></dict></plist>",
         "Filter 1 is not a dictionary"},
        {"no class name", "<plist><dict><key>Filters</key><array><dict/></array></dict></plist>",
         "Filter 1 has no \"FilterName\""},
        {"an unknown class", "", "no filter named \"Nothing\""},
        {"an unknown setter", "", "Recorder has no method \"setNothing:\""},
        {"a point for a number", "", "setIntensity: of Recorder takes float(), not \"CGPoint(1, 2)\""},
        {"an unknown type", "", "\"int(3)\" is not a float(), CGPoint() or NSString() value"},
        {"a number instead of a text", "", "neither a typed text nor an array"},
        {"numbers among points", "", "setControlPoints: of Recorder takes an array of CGPoint()"},
        {"attributes that are no dictionary", "", "attributes of Recorder are not a dictionary"},
        {"too few numbers", "",
         "setRegion: of Recorder takes an array of 4 float(), not an array of 3 values"},
        {"a count out of its range", "",
         "setPasses: of Recorder takes float() from 1 to 8: passes; 9 is not from 1 to 8"},
        {"two initialisers", "", "Recorder is made by initWithLevel: or initWithDepth:, not both"},
        {"too many filters", "", "lists 101 filters; a pipeline holds at most 100"},
        {"a missing file", "missing.plist", "cannot open "},
        {"a file that is no property list", "<plist><dict>", "written.plist\" is not a property list"},
    };
    // Keyed by case name for the cases whose configuration is empty; at() throws if a case has no
    // entry here.
    const std::map<std::string, std::string> filters = {
        {"an unknown class", filterXml("Nothing")},
        {"an unknown setter", filterXml("Recorder", "<key>setNothing:</key><string>float(1)</string>")},
        {"a point for a number", filterXml("Recorder", "<key>setIntensity:</key><string>CGPoint(1, 2)</string>")},
        {"an unknown type", filterXml("Recorder", "<key>setIntensity:</key><string>int(3)</string>")},
        {"a number instead of a text", filterXml("Recorder", "<key>setIntensity:</key><real>1</real>")},
        {"numbers among points",
         filterXml("Recorder", "<key>setControlPoints:</key><array><string>float(1)</string></array>")},
        {"attributes that are no dictionary",
         "<dict><key>FilterName</key><string>Recorder</string><key>Attributes</key><array/></dict>"},
        {"too few numbers",
         filterXml("Recorder", "<key>setRegion:</key><array><string>float(1)</string><string>float(1)</string>"
                               "<string>float(1)</string></array>")},
        {"a count out of its range", filterXml("Recorder", "<key>setPasses:</key><string>float(9)</string>")},
        {"two initialisers", filterXml("Recorder", "<key>initWithLevel:</key><string>float(1)</string>"
                                                   "<key>initWithDepth:</key><string>float(1)</string>")},
        {"too many filters", [] {
             // 101 filters, one more than the pipeline limit of 100 that the reason quotes.
             std::string many;
             for (int count = 0; count < 101; ++count)
                 many += filterXml("Recorder");
             return many;
         }()},
    };
    // One folder serves every case; configuration.plist is overwritten each time.
    core::TemporaryFolder folder;
    for (const Case& c : cases) {
        auto input = PixTestImageSource::filled(1, 1, {0, 0, 0, 255});
        // An empty configuration writes the map's XML as configuration.plist, a text starting with
        // "<" is written raw, and any other name is left unwritten so that opening it fails.
        std::filesystem::path file = folder.path() / (c.configuration.empty() ? "configuration.plist" : c.configuration);
        if (c.configuration.empty()) {
            ASSERT_TRUE(core::writeFileAtomically(file, core::toPropertyList(plist(filters.at(c.name))).value()));
        } else if (c.configuration.starts_with("<")) {
            // The raw text goes to written.plist because the expected reason names that file.
            file = folder.path() / "written.plist";
            ASSERT_TRUE(core::writeFileAtomically(file, c.configuration));
        }
        auto pipeline = PixFilterPipeline::createWithConfigurationFile(file, input, nullptr, testRegistry());
        ASSERT_FALSE(pipeline) << c.name;
        // A file that cannot be opened is no parsing error: it says so.
        EXPECT_EQ(pipeline.error().description.starts_with("Sorry, a parsing error occurred. "),
                  c.name != std::string("a missing file"))
            << pipeline.error().description;
        EXPECT_NE(pipeline.error().description.find(c.reason), std::string::npos)
            << c.name << ": " << pipeline.error().description;
        // Even when a refusal comes after earlier filters were read, the input ends up with no
        // targets.
        EXPECT_TRUE(input->targets().empty()) << c.name;
    }
}

// The registry argument is left out, so the pipeline uses the framework's own filters.
TEST(PixFilterPipeline, MakesTheFrameworksFiltersFromAFile) {
    core::TemporaryFolder folder;
    const auto file = folder.path() / "pipeline.plist";
    ASSERT_TRUE(core::writeFileAtomically(
        file, core::toPropertyList(plist(filterXml("PixGaussianBlurFilter", "<key>setBlurSize:</key><string>float(2)</string>") +
                                         filterXml("PixBrightnessFilter", "<key>setBrightness:</key><string>float(0.25)</string>")))
                  .value()));
    auto input = PixTestImageSource::filled(1, 1, {0, 0, 0, 255});

    auto pipeline = PixFilterPipeline::createWithConfigurationFile(file, input, nullptr);

    ASSERT_TRUE(pipeline) << pipeline.error().text();
    const auto filters = pipeline.value()->filters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<PixGaussianBlurFilter>(filters[0])->blurSize(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<PixBrightnessFilter>(filters[1])->brightness(), 0.25f);
    // The input connects only to the first filter; the second is reached through the first.
    EXPECT_EQ(input->targets(), (std::vector<std::shared_ptr<PixInput>>{filters[0]}));
}

TEST(PixFilterPipeline, GivesTheCurveFilterItsCurveFileByPath) {
    core::TemporaryFolder folder;
    // Four curves of two points, output then input: red from (0, 0) to (255 in, 128 out).
    const std::uint8_t halveRed[] = {0, 1, 0, 4, 0, 2, 0, 0, 0, 0, 0, 255, 0, 255, 0, 2, 0, 0, 0, 0, 0, 128, 0, 255,
                                     0, 2, 0, 0, 0, 0, 0, 255, 0, 255, 0, 2, 0, 0, 0, 0, 0, 255, 0, 255};
    const auto curves = folder.path() / "halve-red.acv";
    // The length is given explicitly because the table contains zero bytes, which would end a C
    // string.
    ASSERT_TRUE(core::writeFileAtomically(curves, std::string(reinterpret_cast<const char*>(halveRed), sizeof halveRed)));
    auto input = PixTestImageSource::filled(1, 1, {0, 0, 0, 255});
    // The curve file's path travels as an NSString() text; the registry passes String arguments to
    // parameters of std::string or std::filesystem::path.
    auto pipeline = PixFilterPipeline::createWithConfiguration(
        plist(filterXml("PixToneCurveFilter", "<key>setPointsWithACVURL:</key><string>NSString(" + curves.string() + ")</string>")),
        input, nullptr);
    ASSERT_TRUE(pipeline) << pipeline.error().text();
    const auto curve = std::dynamic_pointer_cast<PixToneCurveFilter>(pipeline.value()->filters().at(0));
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->toneCurveBytes()[200 * 4 + 2], 100, 2); // red, in the table's blue-green-red order
    // Index 1 of the same entry must stay near 200, within 2, like index 2's tolerance.
    EXPECT_NEAR(curve->toneCurveBytes()[200 * 4 + 1], 200, 2);

    // A curve file the filter cannot read refuses the pipeline, naming the filter, the method and why;
    // nothing is connected.
    const core::LogCapture log;
    auto refused = PixFilterPipeline::createWithConfiguration(
        plist(filterXml("PixToneCurveFilter", "<key>setPointsWithACVURL:</key><string>NSString(" +
                                                  (folder.path() / "missing.acv").string() + ")</string>")),
        input, nullptr);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().description.starts_with(
        "PixToneCurveFilter (filter 1): setPointsWithACVURL: cannot open "))
        << refused.error().description;
    // The first pipeline's connection remains, and the refused one adds nothing beside it.
    EXPECT_EQ(input->targets().size(), 1u) << "still the first pipeline's filter alone";
}

// The pipeline reads back its last filter, as the filter does, with an orientation too; without filters,
// nothing.
TEST(PixFilterPipeline, ReadsBackTheLastFiltersFrameWithOrWithoutAnOrientation) {
    // A 2×1 frame of one red and one green pixel; the default brightness filter and a plain filter
    // are expected to pass it unchanged at tolerance 0.
    const std::vector<pixtest::Rgba> stored = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    auto input = PixTestImageSource::create(2, 1, stored);
    auto pipeline = PixFilterPipeline::createWithOrderedFilters(
        {PixBrightnessFilter::create(), PixFilter::create()}, input, nullptr);
    // The frame must be pushed through the chain before the last filter has anything to read back.
    input->push();
    EXPECT_TRUE(pixtest::pixelsNear(pipeline->newImageFromCurrentFilteredFrame(), stored, 0));
    EXPECT_TRUE(pixtest::pixelsNear(
        pipeline->newImageFromCurrentFilteredFrameWithOrientation(ImageOrientationRight), stored, 0));
    const auto upright = pipeline->currentFilteredFrame();
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 2);
    // Turned right, the 2-wide frame becomes 1 wide and 2 high, with the second stored pixel at
    // (0, 1).
    const auto turned = pipeline->currentFilteredFrameWithOrientation(ImageOrientationRight);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), 1);
    EXPECT_EQ(pixtest::premultipliedPixel(*turned, 0, 1), stored[1]) << "the right end turned to the bottom";

    // With no filters left there is no last filter, so both readbacks give nothing.
    pipeline->removeAllFilters();
    EXPECT_FALSE(pipeline->currentFilteredFrameWithOrientation(ImageOrientationRight));
    EXPECT_TRUE(pipeline->newImageFromCurrentFilteredFrameWithOrientation(ImageOrientationRight).empty());
}

TEST(PixFilterPipeline, EveryRegisteredFilterIsMadeAndTakesEachOfItsMethods) {
    const PixFilterRegistry& registry = PixFilterRegistry::shared();
    for (const std::string& name : registry.filterNames()) {
        const PixFilterRegistry::FilterClass& filterClass = *registry.filterClass(name);
        const std::shared_ptr<PixFilterNode> filter = filterClass.make();
        ASSERT_TRUE(filter) << name; // the application's images are there
        for (const auto& [selector, method] : filterClass.methods) {
            // A value of the form the method takes, within its range.
            const float number = method.taking.range ? method.taking.range->least : 0.5f;
            const PixPipelineValue one{PixPipelineValue::Kind::Float, number, {}, {}, {}};
            const PixPipelineValue point{PixPipelineValue::Kind::Point, 0, {0.5f, 0.5f}, {}, {}};
            PixPipelineValue value = one;
            switch (method.argument) {
            case PixFilterRegistry::Argument::None:
            case PixFilterRegistry::Argument::Float:
                break;
            case PixFilterRegistry::Argument::Point:
                value = point;
                break;
            case PixFilterRegistry::Argument::String:
                value = {PixPipelineValue::Kind::String, 0, {}, "value", {}};
                break;
            case PixFilterRegistry::Argument::FloatArray:
            case PixFilterRegistry::Argument::PointArray:
                // Array values hold exactly method.length elements; a length of 0 gives an empty
                // array, which fits because 0 means any count.
                value = {PixPipelineValue::Kind::Array, 0, {}, {}, {}};
                value.elements.assign(method.length,
                                      method.argument == PixFilterRegistry::Argument::FloatArray ? one : point);
                break;
            }
            // The built value must pass fits, or the call below would convert a value of the wrong
            // form.
            ASSERT_TRUE(PixFilterRegistry::fits(method, value)) << name << " " << selector;
            // Initialisers have make and no call, so they are tried by making a new filter.
            if (method.make) {
                EXPECT_TRUE(method.make(value)) << name << " " << selector;
            } else {
                // A text names a file, and there is none of the name "value": that alone may be refused.
                const core::Status called = method.call(*filter, &value);
                EXPECT_TRUE(called || method.argument == PixFilterRegistry::Argument::String)
                    << name << " " << selector;
            }
        }
    }
    // Guards against a catalogue that registered almost nothing, which the loop alone would pass.
    EXPECT_GT(registry.filterNames().size(), 20u);
}

TEST(PixFilterPipeline, ConnectsTheChainAgainAfterEachChange) {
    using Change = std::function<void(PixFilterPipeline&, const std::vector<std::shared_ptr<PixFilterNode>>&)>;
    struct Case {
        const char* name;
        Change change;
        std::vector<int> chain;    // the filters from input to output, by their number (A = 0 ... D = 3)
        std::vector<int> lonely;   // filters out of the chain that still hold a target, and whom: pairs
    };
    // Expected chains and leftover links per change: removing B leaves B still pointing at C;
    // replacing A leaves A pointing at B; removing all connects input straight to output while A→B
    // and B→C remain.
    const Case cases[] = {
        {"removing B", [](auto& p, auto&) { p.removeFilterAtIndex(1); }, {0, 2}, {1, 2}},
        {"inserting D second", [](auto& p, auto& f) { p.addFilter(f[3], 1); }, {0, 3, 1, 2}, {}},
        {"adding D last", [](auto& p, auto& f) { p.addFilter(f[3]); }, {0, 1, 2, 3}, {}},
        {"replacing A by D", [](auto& p, auto& f) { p.replaceFilterAtIndex(0, f[3]); }, {3, 1, 2}, {0, 1}},
        {"removing all", [](auto& p, auto&) { p.removeAllFilters(); }, {}, {0, 1, 1, 2}},
        {"an index past the end changes nothing", [](auto& p, auto&) { p.removeFilterAtIndex(7); }, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        auto input = PixTestImageSource::filled(1, 1, {0, 0, 0, 255});
        auto output = std::make_shared<pixtest::PixRecordingTarget>();
        std::vector<std::shared_ptr<PixFilterNode>> filters;
        for (int made = 0; made < 4; ++made)
            filters.push_back(PixFilter::create());
        // Three filters form the chain; the fourth is spare, for inserting and replacing.
        auto pipeline = PixFilterPipeline::createWithOrderedFilters({filters[0], filters[1], filters[2]}, input, output);

        c.change(*pipeline, filters);

        std::vector<std::shared_ptr<PixInput>> expected;
        for (const int index : c.chain)
            expected.push_back(filters[static_cast<std::size_t>(index)]);
        expected.push_back(output);
        std::vector<std::shared_ptr<PixInput>> chain;
        // Walks from the input along the single target of each link until the output, asserting
        // that every link has exactly one target.
        for (std::shared_ptr<PixOutput> link = input;;) {
            const auto targets = link->targets();
            ASSERT_EQ(targets.size(), 1u) << c.name;
            chain.push_back(targets[0]);
            if (targets[0] == output)
                break;
            // Each filter is both an input and an output, so the cast lets the walk continue from
            // it.
            link = std::dynamic_pointer_cast<PixOutput>(targets[0]);
        }
        EXPECT_EQ(chain, expected) << c.name;
        // lonely is read in pairs: a filter, then the one target it is expected to keep.
        for (std::size_t pair = 0; pair + 1 < c.lonely.size(); pair += 2) {
            EXPECT_EQ(filters[static_cast<std::size_t>(c.lonely[pair])]->targets(),
                      (std::vector<std::shared_ptr<PixInput>>{filters[static_cast<std::size_t>(c.lonely[pair + 1])]}))
                << c.name;
        }
    }
}

} // namespace
} // namespace zm
