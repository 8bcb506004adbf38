// What a sign-in service (or anything posing as one) answers the client: every
// reader takes any bytes, and endpoints it accepts are safe for secrets.
#include <cstdlib>
#include <string>

#include "platform/services/AuthClientAnswers.h"
#include "platform/services/ServiceUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AuthClientAnswers::tokens(bytes);
    AuthClientAnswers::user(bytes);
    AuthClientAnswers::error(size ? 400 + data[0] % 200 : 400, bytes, "http://127.0.0.1:8765/oauth/token");
    std::string problem;
    if (auto endpoints = AuthClientAnswers::endpoints(bytes, "http://127.0.0.1:8765", &problem)) {
        if (!endpoints->token.mayCarrySecrets() || !endpoints->userInfo.mayCarrySecrets()) std::abort();
        if (endpoints->revocation && !endpoints->revocation->mayCarrySecrets()) std::abort();
    }
    if (auto url = ServiceUrl::parse(bytes)) {
        if (url->scheme != "http" && url->scheme != "https") std::abort();
        if (url->host.empty()) std::abort();
        url->isLoopback();
    }
    return 0;
}
