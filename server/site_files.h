// SiteFiles: the browser build, read into memory at start (the page, its
// JavaScript and WebAssembly, the package, the icons), each with its type,
// a gzip copy of the WebAssembly and the package (the HTTP library
// compresses the text types itself), and an ETag. A request names one of
// these by its exact path or gets a 404: no path on the disk is ever built
// from a request.
#pragma once

#include <map>
#include <string>

namespace server {

struct SiteFile {
    std::string type;
    std::string bytes, gzipped;  // gzipped empty when not worth it
    std::string etag;            // of the bytes; the gzip copy's ends in "-gz"
    bool immutable = false;      // its name carries its content's hash
};

class SiteFiles {
public:
    // False with a line in error when the folder cannot be read.
    bool load(const std::string& folder, std::string& error);
    // "/" is the page; null for anything else not in the folder.
    const SiteFile* find(const std::string& path) const;
    bool empty() const { return files_.empty(); }

private:
    std::map<std::string, SiteFile> files_;
};

// The type a browser needs for a file name's extension.
std::string mimeTypeOf(const std::string& name);

}  // namespace server
