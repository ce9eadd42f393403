#include "platform/kernel/testsupport/XServer.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

ProgramStart xvfb(const std::string& screen, const std::string& folder) {
    ProgramStart start;
    // It picks a free display itself and writes its number once it listens.
    start.arguments = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen};
    if (!folder.empty())
        start.arguments.insert(start.arguments.end(), {"-br", "-fbdir", folder});
    return start;
}

// The header's field at that place (of 4 bytes each), most significant byte first.
uint32_t field(const std::string& picture, std::size_t index) {
    uint32_t value = 0;
    for (std::size_t at = index * 4; at < index * 4 + 4 && at < picture.size(); ++at)
        value = value << 8 | static_cast<unsigned char>(picture[at]);
    return value;
}

ProgramStreams numberKept() {
    ProgramStreams streams = TestProgram::keptOutput();
    streams.errors.kind = ProgramSink::Discarded;
    return streams;
}

} // namespace

XServer::XServer(const std::string& screen, const std::string& folder)
    : server_(xvfb(screen, folder), numberKept()), folder_(folder) {
    if (server_.error() != 0)
        return;
    std::string number = server_.nextLine(std::chrono::seconds(30));
    if (!number.empty())
        display_ = ":" + number;
}

XServer::Screen XServer::screen() const {
    // The kept picture is an X window dump: a header, a colour map, then the rows.
    std::ifstream in(folder_ + "/Xvfb_screen0", std::ios::binary);
    const std::string picture{std::istreambuf_iterator<char>(in), {}};
    const uint32_t width = field(picture, 4), height = field(picture, 5);
    const uint32_t bitsPerPixel = field(picture, 11), rowBytes = field(picture, 12);
    const std::size_t start = field(picture, 0) + std::size_t(field(picture, 19)) * 12;
    Screen shown;
    if (folder_.empty() || bitsPerPixel != 32 || field(picture, 7) != 0 ||
        picture.size() < start + std::size_t(rowBytes) * height)
        return shown;
    shown.width = int(width);
    shown.height = int(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const char* pixel = picture.data() + start + y * rowBytes + x * 4;
            uint32_t value = 0;
            std::memcpy(&value, pixel, 4); // the least significant byte first, as kept
            shown.pixels.push_back(value & 0xFFFFFF);
        }
    return shown;
}
