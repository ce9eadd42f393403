/*
 * Ties a decoding stream to its loader entry and gives the entry back on destruction.
 */
#include "framework/mm/MMLoaderSoundSource.h"

#include "framework/mm/MMSoundLoader.h"

MMLoaderSoundSource::MMLoaderSoundSource(uint32_t format, std::unique_ptr<UUInputStream> stream,
                                         MMSoundLoader& loader, short index)
    : MMSoundSource(format), stream_(std::move(stream)), loader_(loader), index_(index) {}

// Left to itself, stream_ would be destroyed after this body, and so after releaseSound().
MMLoaderSoundSource::~MMLoaderSoundSource() {
    stream_.reset(); // the byte source and any read-ahead go first
    loader_.releaseSound(index_);
}
