/*
 * Builds the composition source and hands PixMovie the reader it plays; reading, pacing,
 * conversion and ending all stay with the base class. The composition, video composition and audio
 * mix sit behind this class's own mutex. Each getter returns a copy taken under that lock, so
 * createAssetReader, which may run on another thread, sees whatever was set last, and a setter
 * never changes a reader already built.
 */
#include "framework/sources/PixMovieComposition.h"

#include "framework/outputs/PixMovieWriter.h"
#include "platform/media/AssetReader.h"

namespace zm {

// An empty composition gives no source at all, rather than one that can never play.
std::shared_ptr<PixMovieComposition> PixMovieComposition::create(std::shared_ptr<media::Composition> compositon,
                                                                 const media::VideoComposition& videoComposition,
                                                                 const media::AudioMix& audioMix) {
    if (!compositon)
        return nullptr;
    return std::shared_ptr<PixMovieComposition>(
        new PixMovieComposition(std::move(compositon), videoComposition, audioMix));
}

// The base gets an empty path and no asset or player item; what it reads comes from
// createAssetReader instead.
PixMovieComposition::PixMovieComposition(std::shared_ptr<media::Composition> compositon,
                                         const media::VideoComposition& videoComposition,
                                         const media::AudioMix& audioMix)
    : PixMovie({}, nullptr, nullptr)
    , m_compositon(std::move(compositon))
    , m_videoComposition(videoComposition)
    , m_audioMix(audioMix) {}

// The pointer is copied under the lock, so the caller keeps this composition alive even if
// setCompositon replaces it straight away.
std::shared_ptr<media::Composition> PixMovieComposition::compositon() const {
    const std::lock_guard lock(m_mutex);
    return m_compositon;
}

void PixMovieComposition::setCompositon(std::shared_ptr<media::Composition> compositon) {
    const std::lock_guard lock(m_mutex);
    m_compositon = std::move(compositon);
}

media::VideoComposition PixMovieComposition::videoComposition() const {
    const std::lock_guard lock(m_mutex);
    return m_videoComposition;
}

void PixMovieComposition::setVideoComposition(const media::VideoComposition& videoComposition) {
    const std::lock_guard lock(m_mutex);
    m_videoComposition = videoComposition;
}

media::AudioMix PixMovieComposition::audioMix() const {
    const std::lock_guard lock(m_mutex);
    return m_audioMix;
}

void PixMovieComposition::setAudioMix(const media::AudioMix& audioMix) {
    const std::lock_guard lock(m_mutex);
    m_audioMix = audioMix;
}

// Counts the segments, or 0 when no composition is set; a two-segment composition gives "a
// composition of 2 parts".
std::string PixMovieComposition::movieName() const {
    const auto parts = compositon();
    return "a composition of " + std::to_string(parts ? parts->segments().size() : 0) + " parts";
}

std::shared_ptr<media::AssetReader> PixMovieComposition::createAssetReader() {
    // The composition is fetched once, so both track checks and the reader use the same one even
    // if a setter runs meanwhile.
    const auto parts = compositon();
    if (!parts || !parts->hasTracksWithMediaType(media::MediaType::Video))
        return nullptr;
    auto reader = media::AssetReader::create(parts);
    // Pictures are made at the render size itself.
    media::VideoComposition pictures = videoComposition();
    // Only this copy is changed and the stored setting keeps its own scale: a render size of 48 by
    // 36 at scale 2 still gives frames of 48 by 36.
    pictures.renderScale = 1.0f;
    reader->addOutput(media::AssetReaderOutput::videoCompositionOutput(pictures));
    // Sound is read only when an audio target exists and the composition has audio tracks, and the
    // target is set to invalidate samples when done before the mix output is added.
    if (const auto target = audioEncodingTarget(); target && parts->hasTracksWithMediaType(media::MediaType::Audio)) {
        target->setShouldInvalidateAudioSampleWhenDone(true);
        reader->addOutput(media::AssetReaderOutput::audioMixOutput(audioMix()));
    }
    return reader;
}

} // namespace zm
