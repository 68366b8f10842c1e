/*
 * Builds and keeps a straight chain of source, filters and final target. The configuration
 * factories turn a value or a file into filters that are made and set up. They stop at the first
 * failure with a logged error, and otherwise hand the list to createWithOrderedFilters, which
 * alone connects anything. Each member that changes the list takes m_mutex and calls
 * refreshFilters to rewire the whole chain. The read-back members copy the last filter under the
 * lock and read from that copy.
 */
#include "framework/pipeline/PixFilterPipeline.h"

#include "framework/pipeline/PixPipelineConfiguration.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"

namespace zm {

namespace {

// Logs the error's description and returns the error unchanged, so a failure is logged and
// returned in one expression.
core::Error refusal(core::Error error) {
    core::log(core::LogLevel::Error, error.description);
    return error;
}

} // namespace

core::Result<std::shared_ptr<PixFilterPipeline>>
PixFilterPipeline::createWithConfiguration(const core::Value& configuration, std::shared_ptr<PixOutput> input,
                                           std::shared_ptr<PixInput> output, const PixFilterRegistry& registry) {
    auto descriptions = readPixPipelineConfiguration(configuration, registry);
    if (!descriptions)
        return refusal(descriptions.error());

    Filters filters;
    for (const PixPipelineFilterDescription& description : descriptions.value()) {
        // The class and each selector below are looked up without a check:
        // readPixPipelineConfiguration has to have refused any name or selector the registry
        // lacks.
        const PixFilterRegistry::FilterClass& filterClass = *registry.filterClass(description.filterName);
        const PixPipelineAttribute* initialiser = description.initialiser ? &*description.initialiser : nullptr;
        // With an initialiser, the filter is made by the method its selector names, taking its
        // value; otherwise by the class's plain maker.
        std::shared_ptr<PixFilterNode> filter =
            initialiser ? filterClass.methods.find(initialiser->selector)->second.make(*initialiser->value)
                        : filterClass.make();
        // A filter that cannot be made ends the build with code 3; the filters made so far are
        // dropped, and none of them were connected.
        if (!filter)
            return refusal(core::Error{std::string(kPixPipelineErrorDomain), 3,
                                       std::string(kPixPipelineParsingErrorMessage) + " " + description.filterName +
                                           " cannot be made here (a resource it needs is missing).",
                                       {}});
        // Attributes are applied in the order described; an attribute with no value passes
        // nullptr.
        for (const PixPipelineAttribute& attribute : description.attributes) {
            const core::Status called =
                filterClass.methods.find(attribute.selector)
                    ->second.call(*filter, attribute.value ? &*attribute.value : nullptr);
            // The count starts at 1 and the current filter is not yet in the list, so a failure on
            // the second described filter reads (filter 2), with code 4.
            if (!called)
                return refusal(core::Error{std::string(kPixPipelineErrorDomain),
                                           4,
                                           description.filterName + " (filter " +
                                               std::to_string(filters.size() + 1) +
                                               "): " + attribute.selector + " " + called.error().description,
                                           {}});
        }
        filters.push_back(std::move(filter));
    }
    return createWithOrderedFilters(std::move(filters), std::move(input), std::move(output));
}

core::Result<std::shared_ptr<PixFilterPipeline>>
PixFilterPipeline::createWithConfigurationFile(const std::filesystem::path& configurationFile,
                                               std::shared_ptr<PixOutput> input, std::shared_ptr<PixInput> output,
                                               const PixFilterRegistry& registry) {
    const auto configuration = readPixPipelineConfigurationFile(configurationFile);
    if (!configuration) {
        // Every configuration that gives no filters is a parsing error to the log, the reason after it.
        if (configuration.error().code == kPixPipelineUnreadableFile)
            core::log(core::LogLevel::Error,
                      std::string(kPixPipelineParsingErrorMessage) + " " + configuration.error().description);
        else
            core::log(core::LogLevel::Error, configuration.error().description);
        return configuration.error();
    }
    return createWithConfiguration(configuration.value(), std::move(input), std::move(output), registry);
}

std::shared_ptr<PixFilterPipeline> PixFilterPipeline::createWithOrderedFilters(Filters filters,
                                                                               std::shared_ptr<PixOutput> input,
                                                                               std::shared_ptr<PixInput> output) {
    return std::shared_ptr<PixFilterPipeline>(
        new PixFilterPipeline(std::move(filters), std::move(input), std::move(output)));
}

PixFilterPipeline::PixFilterPipeline(Filters filters, std::shared_ptr<PixOutput> input,
                                     std::shared_ptr<PixInput> output)
    : m_filters(std::move(filters))
    , m_input(std::move(input))
    , m_output(std::move(output)) {
    // The lock is taken because refreshFilters expects it to be held.
    const std::lock_guard lock(m_mutex);
    refreshFilters();
}

void PixFilterPipeline::refreshFilters() {
    PixOutput* previous = m_input.get();
    for (const auto& filter : m_filters) {
        if (previous) {
            previous->removeAllTargets();
            previous->addTarget(filter);
        }
        previous = filter.get();
    }
    if (!previous)
        return;
    previous->removeAllTargets();
    // With no output, the end of the chain is left without targets.
    if (m_output)
        previous->addTarget(m_output);
}

void PixFilterPipeline::addFilter(std::shared_ptr<PixFilterNode> filter) {
    const std::lock_guard lock(m_mutex);
    m_filters.push_back(std::move(filter));
    refreshFilters();
}

void PixFilterPipeline::addFilter(std::shared_ptr<PixFilterNode> filter, std::size_t insertIndex) {
    const std::lock_guard lock(m_mutex);
    // An index equal to the size is allowed and appends.
    if (insertIndex > m_filters.size()) {
        core::log(core::LogLevel::Error, "A filter cannot be inserted past the end of the pipeline.");
        return;
    }
    m_filters.insert(m_filters.begin() + static_cast<std::ptrdiff_t>(insertIndex), std::move(filter));
    refreshFilters();
}

void PixFilterPipeline::replaceFilterAtIndex(std::size_t filterIndex, std::shared_ptr<PixFilterNode> filter) {
    const std::lock_guard lock(m_mutex);
    if (filterIndex >= m_filters.size()) {
        core::log(core::LogLevel::Error, "The pipeline has no filter to replace at that index.");
        return;
    }
    // The replaced filter is no longer walked, so it keeps its targets.
    m_filters[filterIndex] = std::move(filter);
    refreshFilters();
}

void PixFilterPipeline::removeFilterAtIndex(std::size_t filterIndex) {
    const std::lock_guard lock(m_mutex);
    if (filterIndex >= m_filters.size()) {
        core::log(core::LogLevel::Error, "The pipeline has no filter to remove at that index.");
        return;
    }
    m_filters.erase(m_filters.begin() + static_cast<std::ptrdiff_t>(filterIndex));
    refreshFilters();
}

void PixFilterPipeline::removeAllFilters() {
    // An empty list connects the input straight to the output.
    replaceAllFilters({});
}

void PixFilterPipeline::replaceAllFilters(Filters newFilters) {
    const std::lock_guard lock(m_mutex);
    m_filters = std::move(newFilters);
    refreshFilters();
}

std::shared_ptr<PixFilterNode> PixFilterPipeline::lastFilter() const {
    const std::lock_guard lock(m_mutex);
    // The pointer is copied under the lock; callers read back from the copy without the lock, and
    // the copy keeps the filter alive if it is removed meanwhile.
    return m_filters.empty() ? nullptr : m_filters.back();
}

std::shared_ptr<const gfx::Image> PixFilterPipeline::currentFilteredFrame() {
    const auto filter = lastFilter();
    return filter ? filter->imageFromCurrentlyProcessedOutput() : nullptr;
}

std::shared_ptr<const gfx::Image>
PixFilterPipeline::currentFilteredFrameWithOrientation(ImageOrientation imageOrientation) {
    const auto filter = lastFilter();
    return filter ? filter->imageFromCurrentlyProcessedOutputWithOrientation(imageOrientation) : nullptr;
}

gl::RgbaImage PixFilterPipeline::newImageFromCurrentFilteredFrame() {
    const auto filter = lastFilter();
    return filter ? filter->newImageFromCurrentlyProcessedOutput() : gl::RgbaImage{};
}

gl::RgbaImage
PixFilterPipeline::newImageFromCurrentFilteredFrameWithOrientation(ImageOrientation imageOrientation) {
    const auto filter = lastFilter();
    return filter ? filter->newImageFromCurrentlyProcessedOutputWithOrientation(imageOrientation)
                  : gl::RgbaImage{};
}

PixFilterPipeline::Filters PixFilterPipeline::filters() const {
    const std::lock_guard lock(m_mutex);
    // A copy of the list, so callers iterate over it without the lock.
    return m_filters;
}

std::shared_ptr<PixOutput> PixFilterPipeline::input() const {
    const std::lock_guard lock(m_mutex);
    return m_input;
}

std::shared_ptr<PixInput> PixFilterPipeline::output() const {
    const std::lock_guard lock(m_mutex);
    return m_output;
}

void PixFilterPipeline::setInput(std::shared_ptr<PixOutput> newInput) {
    const std::lock_guard lock(m_mutex);
    // Only stored: the old input keeps its targets, and the new one is wired at the next change of
    // the list.
    m_input = std::move(newInput);
}

void PixFilterPipeline::setOutput(std::shared_ptr<PixInput> newOutput) {
    const std::lock_guard lock(m_mutex);
    m_output = std::move(newOutput);
}

} // namespace zm
