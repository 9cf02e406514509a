#pragma once
// The publisher's cross-promotion server on loopback, for runs of the real game.
#include <string>

#include "support/LoopbackServer.hpp"

namespace testing_support {

inline std::string PromoLink(char c) { return "https://play.example.com/store/apps/details?id=com.kelmogames." + std::string(1, c); }

// The publisher's server on loopback: the KelmoGames feed and four icons of 11, 22, 33 and 44 pixels.
class PromoServer : public LoopbackServer {
public:
    PromoServer() {
        server.Get("/CrossPromotion/kelmogames.html", [this](const httplib::Request&, httplib::Response& r) {
            std::string icons;
            for (int side : {11, 22, 33, 44}) icons += (icons.empty() ? "" : "|") + Url("/icons/" + std::to_string(side) + ".png");
            r.set_content(PromoLink('A') + "|" + PromoLink('B') + "|" + PromoLink('C') + "|" + PromoLink('D') + "\r\n" + icons + "\r\n", "text/html");
        });
        server.Get(R"(/icons/(\d+)\.png)", [](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            r.set_content(MakePng(n, n), "image/png");
        });
        Start();
    }
};

}  // namespace testing_support
