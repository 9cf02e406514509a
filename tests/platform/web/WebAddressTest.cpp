/*
 * Web addresses go through WebAddress::Parse, which returns either an address with its normalised
 * text or nothing and a reason. Three tables cover the outcomes: text that passes unchanged,
 * characters that are percent-encoded on the way, and addresses refused outright. The line between
 * the last two is the part of the address: odd characters after the host are encoded, but in the
 * host they lead to refusal.
 */
#include "platform/web/WebAddress.hpp"

#include <gtest/gtest.h>

using platform::WebAddress;

TEST(WebAddress, PlainAddressesPassAsTheyAre) {
    // An escape that is already valid, such as %20, must stay as it is; encoding its percent sign
    // again would change the address.
    for (const char* a : {"https://play.example.com/store/apps/details?id=com.kelmogames.streakcity",
                          "http://127.0.0.1:8080/CrossPromotion/kelmogames.html", "http://[::1]:9/feed",
                          "https://example.com", "http://example.com./a/b%20c?x=1&y=a+b#top",
                          "https://xn--bcher-kva.example/x~y_z"}) {
        std::string reason;
        auto parsed = WebAddress::Parse(a, reason);
        ASSERT_TRUE(parsed) << a << ": " << reason;
        EXPECT_EQ(parsed->Text(), a);
    }
    std::string reason;
    // The scheme is put in lower case, while host and path keep the case they came in.
    EXPECT_EQ(WebAddress::Parse("HTTPS://Example.com/A", reason)->Text(), "https://Example.com/A");
}

TEST(WebAddress, ShellAndQuoteCharactersInThePathArePercentEncoded) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A percent sign is kept only before two hex digits: in %zz and %4 it becomes %25, giving
    // %25zz and %254. The first # starts the fragment and stays, a second one turns into %23.
    // Bytes outside ASCII are encoded one by one, so the two bytes of an accented letter give two
    // escapes.
    const Case cases[] = {
        {"http://x/$(touch${IFS}/tmp/p)", "http://x/%24%28touch%24%7BIFS%7D/tmp/p%29"},
        {"http://x/a'b\"c`d", "http://x/a%27b%22c%60d"},
        {"http://x/a;b|c<d>e\\f", "http://x/a%3Bb%7Cc%3Cd%3Ee%5Cf"},
        {"http://x/?q=*!", "http://x/?q=%2A%21"},
        {"http://x/100%", "http://x/100%25"},
        {"http://x/%zz%4", "http://x/%25zz%254"},
        {"http://x/#a#b", "http://x/#a%23b"},
        {"http://x/caf\xc3\xa9", "http://x/caf%C3%A9"},
    };
    for (const Case& c : cases) {
        std::string reason;
        auto parsed = WebAddress::Parse(c.in, reason);
        ASSERT_TRUE(parsed) << c.in << ": " << reason;
        EXPECT_EQ(parsed->Text(), c.out) << c.in;
    }
}

TEST(WebAddress, LooseAddressesAreRefusedWithAReason) {
    struct Case {
        std::string in;
        const char* reason;
    };
    // Some cases sit just past a limit: a host label may have 63 characters and one here has 64,
    // and a port must lie between 1 and 65535. The address with a NUL is given its length of 12,
    // as it would otherwise end at the NUL and pass.
    const Case cases[] = {
        {"", "not an http or https address"},
        {"ftp://x/f", "not an http or https address"},
        {"javascript:alert(1)", "not an http or https address"},
        {"http:x", "not an http or https address"},
        {"http://evil@host/", "a user name before the host"},
        {"http://user:pw@host/", "a user name before the host"},
        {"http://x y/", "a space or a control character"},
        {"http://x/a\tb", "a space or a control character"},
        {std::string("http://x/a\0b", 12), "a space or a control character"},
        {"http:///path", "\"\" is not a host name"},
        {"http://ho\"st/", "is not a host name"},
        {"http://x$(touch)/", "is not a host name"},
        {"http://x;rm/", "is not a host name"},
        {"http://-x.com/", "is not a host name"},
        {"http://a..b/", "is not a host name"},
        {"http://h\xc3\xa9.com/", "is not a host name"},
        {"http://" + std::string(64, 'a') + ".com/", "is not a host name"},
        {"http://x:99999/", "is not a port number"},
        {"http://x:0/", "is not a port number"},
        {"http://x:/", "is not a port number"},
        {"http://x:8a/", "is not a port number"},
        {"http://[::1/", "is not an IPv6 host"},
        {"http://[::1]x/", "is not an IPv6 host"},
        {"http://[zz]/", "is not an IPv6 host"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(WebAddress::Parse(c.in, reason)) << c.in;
        // The reason is matched as a substring, so the message may also quote the part it refuses.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.in << ": " << reason;
    }
}
