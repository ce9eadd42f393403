/*
 * Wraps RunProgram for callers that need just the output text: any result that is not a success
 * becomes nothing, so partial output is dropped and the reason is not passed on.
 */
#include "registration/posting/ProgramOutput.h"

#include "platform/kernel/ChildProgram.h"

std::optional<std::string> ProgramOutput(const std::vector<std::string>& argv,
                                         const std::string& input, std::size_t maxBytes,
                                         int seconds, const Cancellation* cancel) {
    ProgramStart start;
    start.arguments = argv;
    ProgramStreams streams;
    streams.input = input;
    streams.cap = maxBytes;
    ProgramResult result =
        RunProgram(start, std::move(streams), std::chrono::seconds(seconds), cancel);
    if (!result.succeeded())
        return std::nullopt;
    return result.output;
}
