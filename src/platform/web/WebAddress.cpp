/*
 * Turns a raw address into a checked WebAddress, or says why it is refused. Parse first looks for
 * blanks and control characters in the whole text, then takes the scheme, the host and the port in
 * turn. What follows the host is not refused but rewritten, with bytes outside the plain set
 * percent-encoded. The object is built after the last check, so one that Parse returns has a host
 * and a port from 1 to 65535.
 */
#include "platform/web/WebAddress.hpp"

#include <cctype>
#include <string_view>

namespace platform {

namespace {

// The bound keeps out bytes from 0x80 up, which some C locales count as letters.
bool IsAlnum(unsigned char c) { return std::isalnum(c) != 0 && c < 0x80; }
bool IsHex(unsigned char c) { return std::isxdigit(c) != 0 && c < 0x80; }

// A DNS name or an IPv4 address: labels of letters, digits and inner hyphens, 1..63 each, 253 in all.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    // Only one final dot is dropped: "a.b." passes as "a.b", while "a.." still ends in an empty
    // label and is refused, as is "." alone.
    if (host.back() == '.') host.remove_suffix(1);  // the fully qualified form
    size_t start = 0;
    for (;;) {
        size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (unsigned char c : label)
            if (!IsAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// The inside of "[...]": hexadecimal groups with colons, perhaps an IPv4 tail.
bool IsIpv6(std::string_view inside) {
    if (inside.size() < 2 || inside.find(':') == std::string_view::npos) return false;
    for (unsigned char c : inside)
        if (!IsHex(c) && c != ':' && c != '.') return false;
    return true;
}

// Path, query and fragment characters passed on as they are; everything else is percent-encoded.
bool IsPlain(unsigned char c) {
    return IsAlnum(c) || std::string_view("-._~/?=&+,:@#").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::optional<WebAddress> WebAddress::Parse(const std::string& text, std::string& reason) {
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) {
            reason = "a space or a control character in the address";
            return std::nullopt;
        }
    const size_t colon = text.find("://");
    std::string scheme = colon == std::string::npos ? "" : text.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Text without "://" has an empty scheme and is refused here, so the arithmetic on `colon`
    // below always starts from a found position.
    if (scheme != "http" && scheme != "https") {
        reason = "not an http or https address";
        return std::nullopt;
    }
    const size_t hostStart = colon + 3;
    const size_t hostEnd = std::min(text.find_first_of("/?#", hostStart), text.size());
    const std::string authority = text.substr(hostStart, hostEnd - hostStart);
    // Only the part before the first '/', '?' or '#' is searched, so an '@' in the path or query
    // is allowed.
    if (authority.find('@') != std::string::npos) {
        reason = "a user name before the host";
        return std::nullopt;
    }
    std::string host = authority, port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos || !IsIpv6(std::string_view(authority).substr(1, close - 1))) {
            reason = "\"" + authority + "\" is not an IPv6 host";
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                reason = "\"" + authority + "\" is not an IPv6 host";
                return std::nullopt;
            }
            port = authority.substr(close + 2);
            // The ":" stands in for the empty port and fails the digit check below; left empty, it
            // would pass as a port not given and take the scheme's default.
            if (port.empty()) port = ":";  // a colon with no port after it
        }
    } else if (const size_t c = authority.rfind(':'); c != std::string::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
        if (port.empty()) port = ":";
    }
    if (host.empty() || (host[0] != '[' && !IsHostName(host))) {
        reason = "\"" + host + "\" is not a host name";
        return std::nullopt;
    }
    if (!port.empty()) {
        // At most five digits keeps std::stoi from overflowing: "70000" is converted and fails the
        // range check, a longer number is not converted at all.
        bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            reason = "\"" + port + "\" is not a port number";
            return std::nullopt;
        }
    }

    WebAddress a;
    a.host_ = host;
    a.port_ = !port.empty() ? std::stoi(port) : scheme == "https" ? 443 : 80;
    a.text_ = scheme + "://" + authority;
    static const char kHex[] = "0123456789ABCDEF";
    bool fragment = false;
    for (size_t i = hostEnd; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // An escape already in the text is kept, so "%2F" is not encoded twice; a '%' without two
        // hex digits after it becomes "%25".
        const bool escape = c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        // One '#' starts the fragment; a second one is a character of it.
        const bool plain = (IsPlain(c) && !(c == '#' && fragment)) || escape;
        if (c == '#') fragment = true;
        if (plain) {
            a.text_ += static_cast<char>(c);
        } else {
            a.text_ += '%';
            // The high four bits come first: byte 0xC3 is written as "%C3".
            a.text_ += kHex[c >> 4];
            a.text_ += kHex[c & 15];
        }
    }
    return a;
}

}  // namespace platform
