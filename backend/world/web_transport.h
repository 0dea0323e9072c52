// WebTransport: the browser's way to the world's board -- the page's fetch
// and WebCrypto (backend/web/page/world.js). The page signs: the player's
// Ed25519 key is a WebCrypto key that cannot be taken out of the browser,
// kept in IndexedDB (else, where IndexedDB is refused, in the page's local
// storage; without WebCrypto's Ed25519, TweetNaCl's key in local storage).
// The page asks, as it loads, whether lanehop-server served it (its files
// say "Lanehop-Api: /api/v1/"): that origin is then the default server; a
// page served as static files has none.
#pragma once

#include <string>

#include "backend/world/world_transport.h"

namespace world {

class WebTransport : public WorldTransport {
public:
    explicit WebTransport(std::string server);
    // The page's own origin when lanehop-server served it; empty otherwise
    // (or while the page is still asking).
    static std::string pageServer();

    void send(WorldRequest request) override;
    bool take(std::vector<WorldAnswer>& into) override;
    int inFlight() const override;
    void finish(int) override {}  // the page goes on: nothing to wait for

private:
    std::string server_;
};

}  // namespace world
