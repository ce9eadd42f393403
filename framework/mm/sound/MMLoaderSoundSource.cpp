/*
 * Holds a decoding stream and, on destruction, closes it before running the release callback.
 */
#include "framework/mm/sound/MMLoaderSoundSource.h"

#include "framework/af/AFCallback.h"

MMLoaderSoundSource::MMLoaderSoundSource(uint32_t format, std::unique_ptr<UUInputStream> stream,
                                         std::unique_ptr<AFCallback> release)
    : MMSoundSource(format), stream_(std::move(stream)), release_(std::move(release)) {}

MMLoaderSoundSource::~MMLoaderSoundSource() {
    stream_.reset(); // the byte source and any read-ahead go first
    // Called without a null test, so the constructor needs a real callback.
    release_->invoke();
}
