// A seed program's writing: each seed, by name, into the folder its command line gives.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

// main's result: 2 without a folder, 1 when a seed could not be written.
inline int WriteSeeds(int argc, char** argv,
                      const std::vector<std::pair<std::string, std::string>>& seeds) {
    if (argc < 2)
        return 2;
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;
    for (const auto& [name, bytes] : seeds) {
        std::ofstream file(folder + name, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ok = ok && file.good();
    }
    return ok ? 0 : 1;
}
