// `lanehop-server`: the world's board of Lanehop rides. Reads its flags,
// opens the store, starts the verifiers and serves until SIGTERM or SIGINT.
// Run as `--verifier` it is one of its own verifier processes instead.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/api.h"
#include "server/crypto.h"
#include "server/http_front.h"
#include "server/server_options.h"
#include "server/postgres_database.h"
#include "server/site_files.h"
#include "server/ride_claimer.h"
#include "server/sql_store.h"
#include "server/verifier_pool.h"
#include "server/verifier_process.h"

namespace {

// The program's own file, for its verifier processes.
std::string ownProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "/proc/self/exe";
    path[n] = '\0';
    return path;
}

// The build's own browser build: build-web/site beside the build folder.
std::string defaultSite(const std::string& program) {
    const std::filesystem::path site = std::filesystem::path(program).parent_path().parent_path() / "build-web/site";
    std::error_code ec;
    return std::filesystem::is_regular_file(site / "index.html", ec) ? site.string() : "";
}

}  // namespace

int main(int argc, char** argv) {
    const server::ServerParse parsed = server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    server::ServerOptions options = parsed.options;
    if (options.help) {
        std::fputs(server::serverHelpText().c_str(), stdout);
        return 0;
    }
    if (options.verifier) return server::runVerifier(options.assets);
    if (!server::startCrypto()) {
        std::fprintf(stderr, "lanehop-server: libsodium cannot start\n");
        return 1;
    }
    // SIGTERM and SIGINT are waited for by one thread; every other thread
    // (made after this) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    if (options.db.empty()) options.db = server::defaultDatabasePath();
    // PostgreSQL: connections enough for the HTTP threads' share that is
    // at the database at once, far below its usual hundred for a few servers.
    std::unique_ptr<server::SqlStore> store = server::SqlStore::open(options.db, error, 16);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string program = ownProgram();
    if (options.site.empty()) options.site = defaultSite(program);
    server::SiteFiles site;
    if (!options.site.empty() && !site.load(options.site, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const int workers = options.workers >= 0 ? options.workers : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> verifier = {program, "--verifier"};
    if (!options.assets.empty()) verifier.insert(verifier.end(), {"--assets", options.assets});
    server::VerifierPool pool(verifier, workers, size_t(workers) * 8);
    server::Metrics metrics;
    server::RideClaimer claimer(*store, pool, metrics, std::chrono::seconds(options.lease));
    server::Api api(*store, claimer, metrics, site);
    // Rides wait in the store, eight a verifier (at least a few for a
    // server that only receives).
    api.setQueueBound(int64_t(std::max(1, workers)) * 8);
    store->onChange([&claimer] { claimer.wake(); }, [&api](const std::string& id) { api.decided(id); });

    // Bounds on what a client may hold: a body (the largest is a ride), the
    // time a request may take to arrive, an idle connection.
    server::FrontLimits limits;
    limits.requestSeconds = options.requestSeconds;
    limits.idleSeconds = options.idleSeconds;
    limits.threads = std::max<size_t>(32, size_t(workers) * 8);
    server::HttpFront http(limits, metrics);
    api.install(http);

    const int port = http.listenOn(options.host, options.port, error);
    if (port <= 0) {
        std::fprintf(stderr, "lanehop-server: cannot listen on %s:%d: %s\n", options.host.c_str(), options.port,
                     error.c_str());
        return 1;
    }
    std::printf("lanehop-server on http://%s:%d/ (%d verifiers, database %s%s%s)\n", options.host.c_str(), port,
                workers, server::isPostgresUrl(options.db) ? "postgresql" : options.db.c_str(),
                site.empty() ? "" : ", site ", options.site.c_str());
    std::fflush(stdout);

    std::thread stopper([&http, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        http.stop();
    });
    http.run();
    // Stopped some other way (the listener failed): end the waiting thread.
    kill(getpid(), SIGTERM);
    stopper.join();
    store->onChange({}, {});  // no word reaches the Api or the claimer as they end
    return 0;
}
