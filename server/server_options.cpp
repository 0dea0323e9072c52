// parseServerOptions: flags with a value take it as the next argument or
// after '='.
#include "server/server_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace server {
namespace {

// Digits only, so a sign, a space or a trailing letter is refused. Nine digits at most keeps the
// value within an int before the range is tested. On failure `out` keeps what it had.
bool parseInt(const std::string& text, int lowest, int highest, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < lowest || value > highest) return false;
    out = int(value);
    return true;
}

// Seconds from 0.1 to 600, as "2" or "0.5".
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The character filter lets "1.2.3" and "." through; strtod stops early on both, so `end` is
    // not at the terminator and they are refused. The range is written as a negated "within" so
    // that a NaN would fail it too.
    if (*end != '\0' || !(value >= 0.1 && value <= 600)) return false;
    out = value;
    return true;
}

// Callers return this at once, so the first mistake on the command line is the one reported, and
// the flags read so far are dropped with the local result.
ServerParse fail(const std::string& why) {
    ServerParse result;
    result.ok = false;
    result.error = "lanehop-server: " + why + " (use --help)";
    return result;
}

}  // namespace

ServerParse parseServerOptions(const std::vector<std::string>& args) {
    ServerParse result;
    ServerOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool hasValue = false;
        const size_t equals = flag.find('=');
        if (flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
            hasValue = true;
        }
        // Finds the value for the current flag. Without an '=' it moves the loop's own index on,
        // so the argument used as a value is not read again as a flag.
        auto take = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (flag == "--help" || flag == "-h") {
            if (hasValue) return fail("--help takes no value");
            // Parsing goes on after this, so a bad flag later on the line still gives an error
            // instead of the help.
            o.help = true;
        } else if (flag == "--verifier") {
            o.verifier = true;
        } else if (flag == "--host" || flag == "--port" || flag == "--db" || flag == "--site" || flag == "--workers" ||
                   flag == "--assets" || flag == "--lease" || flag == "--request-timeout" || flag == "--idle-timeout") {
            if (!take()) return fail(flag + " needs a value");
            if (flag == "--host") {
                if (value.empty()) return fail("--host needs an address");
                o.host = value;
            } else if (flag == "--port") {
                if (!parseInt(value, 0, 65535, o.port)) return fail("--port takes 0 to 65535, not '" + value + "'");
            } else if (flag == "--workers") {
                if (!parseInt(value, 0, 256, o.workers)) return fail("--workers takes 0 to 256, not '" + value + "'");
            } else if (flag == "--lease") {
                if (!parseInt(value, 1, 3600, o.lease)) return fail("--lease takes 1 to 3600 seconds, not '" + value + "'");
            } else if (flag == "--request-timeout" || flag == "--idle-timeout") {
                // The conditional picks the field itself, not a copy, so parseSeconds writes
                // straight into the chosen option.
                if (!parseSeconds(value, flag == "--request-timeout" ? o.requestSeconds : o.idleSeconds))
                    return fail(flag + " takes 0.1 to 600 seconds, not '" + value + "'");
            } else if (value.empty()) {
                // Reached for --db, --site and --assets. An empty value is refused because an
                // empty string in these options means "use the default".
                return fail(flag + " needs a value");
            } else if (flag == "--db") {
                o.db = value;
            } else if (flag == "--site") {
                o.site = value;
            } else {
                o.assets = value;
            }
        } else {
            // Names the argument as typed, since `flag` has already lost any "=value" part.
            return fail("unknown option '" + args[i] + "'");
        }
    }
    if (o.workers == 0 && !o.verifier && o.db.rfind("postgresql://", 0) != 0 && o.db.rfind("postgres://", 0) != 0)
        return fail("--workers 0 needs a PostgreSQL database (--db postgresql://...) that other servers verify for");
    return result;
}

std::string serverHelpText() {
    // The defaults here are plain text, apart from the ones in ServerOptions; change both
    // together.
    return "usage: lanehop-server [options]\n"
           "The world's board of Lanehop rides: a ride is ranked once the server has replayed it.\n"
           "  --host ADDRESS   listen on this address (default 127.0.0.1)\n"
           "  --port N         listen on this port (default 8080; 0: any free port, printed)\n"
           "  --db FILE|URL    the SQLite database (default ~/.local/share/lanehop/lanehop-server.db),\n"
           "                   or a PostgreSQL one shared by many servers: postgresql://...\n"
           "  --site DIR       the browser build to serve (default the build's own build-web/site when present)\n"
           "  --workers N      ride verifiers, one process each (default the number of cores;\n"
           "                   0 with PostgreSQL: this server only receives, others verify)\n"
           "  --lease S        seconds a ride being verified is held without word from its server (default 30)\n"
           "  --assets DIR     the game's package for the verifiers (default the baked one)\n"
           "  --request-timeout SECONDS  a request's headers and body arrive within this (default 10)\n"
           "  --idle-timeout SECONDS     a kept-alive connection with no request is closed after this (default 5)\n"
           "  --help           this text\n";
}

std::string defaultDatabasePath() {
    std::string base;
    // A variable that is set but empty counts as unset. With neither variable the path is
    // "./lanehop/lanehop-server.db".
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) base = data;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = ".";
    const std::string folder = base + "/lanehop";
    // mkdir makes one level at a time, so the base comes before the folder in it. The results are
    // not looked at: a folder that already exists makes mkdir fail, which is the usual case.
    mkdir(base.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    return folder + "/lanehop-server.db";
}

}  // namespace server
