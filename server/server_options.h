// The `lanehop-server` command line: every flag merges into one
// ServerOptions here. A bad flag or value gives one line ending in
// "use --help".
#pragma once

#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db;          // a file (SQLite) or postgresql://...; empty: lanehop-server.db in the user's data folder
    std::string site;        // empty: the build's own site folder when present
    int workers = -1;        // verifiers; -1: the number of cores; 0 (PostgreSQL only): other servers verify
    int lease = 30;          // seconds a claimed ride is held for its verifier without word from it
    std::string assets;      // the game's package for the verifiers (empty: the baked one)
    double requestSeconds = 10;  // a request's whole arrival, headers and body
    double idleSeconds = 5;      // a kept-alive connection with no request
    bool help = false;
    bool verifier = false;   // not for people: the process is one of the verifiers
};

struct ServerParse {
    bool ok = true;
    std::string error;
    ServerOptions options;
};

// args: the arguments after the program name.
ServerParse parseServerOptions(const std::vector<std::string>& args);
std::string serverHelpText();

// Where the database goes without --db: $XDG_DATA_HOME/lanehop/ (else
// ~/.local/share/lanehop/), made when missing.
std::string defaultDatabasePath();

}  // namespace server
