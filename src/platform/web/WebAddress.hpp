#pragma once
#include <optional>
#include <string>

namespace platform {

// A web address the game opens or downloads, checked part by part before anything sees it: the scheme
// http or https; a host that is a DNS name, an IPv4 address or a bracketed IPv6 address, with an optional
// port; no user name ("evil@host"); nothing below a space, no DEL anywhere. In the path, query and fragment
// every byte outside the plain address characters (quotes, `$`, parentheses, backslashes, non-ASCII ...) is
// percent-encoded, so the text handed on carries nothing a shell or a command line would act on.
class WebAddress {
public:
    // The checked address, or nullopt with `reason` saying what is wrong with it.
    static std::optional<WebAddress> Parse(const std::string& text, std::string& reason);

    // The address as it is opened or downloaded: the scheme in lower case, the rest percent-encoded.
    const std::string& Text() const { return text_; }
    const std::string& Host() const { return host_; }
    // The port the address reaches: as written, or the scheme's own (80 for http, 443 for https).
    int Port() const { return port_; }

private:
    std::string text_;
    std::string host_;
    int port_ = 80;
};

}  // namespace platform
