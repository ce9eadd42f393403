// Parses the input as an autostart entry's Exec value; the arguments found
// must come back unchanged when quoted again.
#include "registration/app/RegisterLater.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments =
        Reminder::ParseExecLine(std::string(reinterpret_cast<const char*>(data), size));
    if (!arguments.empty() && Reminder::ParseExecLine(Reminder::ExecLine(arguments)) != arguments)
        std::abort();
    return 0;
}
