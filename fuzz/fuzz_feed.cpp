// The cross-promotion feed's line and entry split, and the address check every entry meets before it is
// opened or downloaded. Splitting loses nothing: joining the pieces gives the text back (line breaks as "\n");
// an address that passes the check holds only plain, percent-encoded characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "crosspromo/KelmoAds.hpp"
#include "platform/web/WebAddress.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    auto lines = game::KelmoAds::SplitLines(body);
    std::string joined, normal;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos) std::abort();
        joined += (i ? "\n" : "") + lines[i];
    }
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        normal += body[i] == '\r' ? '\n' : body[i];
    }
    if (joined != normal) std::abort();
    for (size_t l = 0; l < lines.size() && l < 2; ++l) {
        auto entries = game::KelmoAds::SplitEntries(lines[l]);
        std::string again;
        for (size_t i = 0; i < entries.size(); ++i) {
            again += (i ? "|" : "") + entries[i];
            std::string reason;
            auto address = platform::WebAddress::Parse(entries[i], reason);
            if (!address && reason.empty()) std::abort();
            // What is handed on carries nothing a shell or a command line would act on.
            if (address)
                for (unsigned char c : address->Text())
                    if (c <= ' ' || c >= 0x7f || std::string("\"'`$\\()<>|").find(char(c)) != std::string::npos) std::abort();
        }
        if (again != lines[l]) std::abort();
    }
    return 0;
}
