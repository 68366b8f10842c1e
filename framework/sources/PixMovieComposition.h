#pragma once

#include "framework/sources/PixMovie.h"
#include "platform/media/Composition.h"

#include <memory>
#include <mutex>

namespace zm {

// A movie source for an edit: the composition's parts played one after the other, their pictures made
// by the video composition (scaled to its render size, one every frame duration) and their sound mixed
// by the audio mix before they reach the graph and the writer. Everything else is the movie source's.
class PixMovieComposition : public PixMovie {
public:
    static std::shared_ptr<PixMovieComposition> create(std::shared_ptr<media::Composition> compositon,
                                                       const media::VideoComposition& videoComposition,
                                                       const media::AudioMix& audioMix);

    // Each may be changed while the source plays: the next reader (the next start, or the next loop)
    // takes what is set then. Without a composition nothing plays.
    std::shared_ptr<media::Composition> compositon() const;
    void setCompositon(std::shared_ptr<media::Composition> compositon);
    media::VideoComposition videoComposition() const;
    void setVideoComposition(const media::VideoComposition& videoComposition);
    media::AudioMix audioMix() const;
    void setAudioMix(const media::AudioMix& audioMix);

protected:
    std::shared_ptr<media::AssetReader> createAssetReader() override;
    std::string movieName() const override;

private:
    PixMovieComposition(std::shared_ptr<media::Composition> compositon, const media::VideoComposition& videoComposition,
                        const media::AudioMix& audioMix);

    // The reader is made on the processing queue while the setters may be called from any thread.
    mutable std::mutex m_mutex;
    std::shared_ptr<media::Composition> m_compositon;
    media::VideoComposition m_videoComposition;
    media::AudioMix m_audioMix;
};

} // namespace zm
