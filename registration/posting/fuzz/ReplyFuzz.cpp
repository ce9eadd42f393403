// Judges the input as a registration server's reply.
#include "registration/posting/CRegPoster.h"
#include "registration/posting/ReplyJudge.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    ReplyVerdict verdict = JudgeReply(
        reply, CRegPoster::SCRIPT_PATH,
        "http://reg.zentrivo.test:8080/register/scripts/mwisapi.dll/Service.Gateway.DoGet");
    ParsePort(verdict.port);
    ReplyStatusText(reply);
    // The input's length picks throughProxy, so inputs of either parity reach both values while
    // the whole input stays the reply: 10 bytes give true, 11 give false.
    ProxysOwnReply(reply, size % 2 == 0);
    return 0;
}
