// startWorld: the server's address, and the client for it.
#include "backend/desktop/world_start.h"

#include <cstdio>
#include <cstdlib>

#include "backend/rides/ride_services.h"
#include "backend/world/server_url.h"
#include "backend/world/world_client.h"
#include "engine/files/file_writer.h"
#ifdef __EMSCRIPTEN__
#include "backend/world/web_transport.h"
#else
#include "backend/world/curl_transport.h"
#endif

namespace desktop {

std::unique_ptr<world::WorldService> startWorld(const RunOptions& options, const std::string& dataDir) {
    // A replay is never sent; a session recorded is played again without a
    // server, so its rides keep the random source's own stream.
    if (!options.inputFile.empty() || !options.recordFile.empty()) return nullptr;
    std::string url = options.server;
#ifdef __EMSCRIPTEN__
    if (url.empty()) url = world::WebTransport::pageServer();
#else
    const char* fromEnvironment = std::getenv("LANEHOP_SERVER");
    if (url.empty() && fromEnvironment && *fromEnvironment) {
        std::string why;
        if (!world::checkServerUrl(fromEnvironment, url, why)) {
            std::fprintf(stderr, "lanehop: LANEHOP_SERVER: %s; playing offline\n", why.c_str());
            return nullptr;
        }
    }
#endif
    if (url.empty()) return nullptr;
#ifdef __EMSCRIPTEN__
    auto transport = std::make_unique<world::WebTransport>(url);
#else
    auto transport = std::make_unique<world::CurlTransport>(url, inFolder(dataDir, "world-key"));
#endif
    return std::make_unique<world::WorldClient>(dataDir, std::move(transport), engine::FileWriter::get());
}

}  // namespace desktop
