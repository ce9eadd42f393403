// Writes seed inputs for the decoder's fuzz target into the folder given:
// frames of our encoder for every block type, mono and stereo.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sounddecoder/fuzz/FuzzInput.h"
#include "tools/csdencode/CSDEncoder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // One entry per block of 1024 samples, so the nine types make 9216 samples a channel.
    const std::vector<int> types = {1, 3, 2, 4, 5, 6, 7, 2, 0};
    int written = 0;
    for (int channels : {1, 2})
        for (int rateIndex : {0, 2}) {
            const int rate = int(csd::fuzz::kRates[rateIndex]);
            std::vector<int16_t> pcm(types.size() * 1024 * size_t(channels));
            // A sine of 8000 plus pseudo-noise from -1000 to 1000 stays within 9000, well inside
            // int16_t, and the same samples come out on each run.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(8000 * std::sin(double(i) * 0.05) + ((i * 7919) % 2001) - 1000);
            csd::CSDEncoderSettings s;
            s.sampleRate = rate;
            s.channels = channels;
            s.blockTypes = types;
            csd::CSDEncodedSound sound =
                csd::csdEncode(pcm.data(), pcm.size() / size_t(channels), s);
            for (size_t f = 0; f < sound.frames.size(); f += 2) {
                // The second byte, 2, is read back by fuzzConfig() as options 2, one frame and low
                // water 0; one frame matches the single encoded frame that follows.
                std::vector<uint8_t> seed = {csd::fuzz::plainStream(rateIndex, channels), 2};
                seed.insert(seed.end(), sound.frames[f].begin(), sound.frames[f].end());
                // The number runs on over channels and rates, so no seed overwrites another of the
                // same run.
                const std::string path =
                    std::string(argv[1]) + "/seed-" + std::to_string(written++);
                FILE* out = std::fopen(path.c_str(), "wb");
                if (!out || std::fwrite(seed.data(), 1, seed.size(), out) != seed.size()) {
                    std::perror(path.c_str());
                    return 1;
                }
                std::fclose(out);
            }
        }
    return 0;
}
