// SiteFiles: the folder read once, compressed once.
#include "server/site_files.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/crypto.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// The largest site file kept; the package is a few tens of megabytes.
constexpr uintmax_t kMostFileBytes = 256u << 20;

bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, uLong(in.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// The HTTP library compresses text, JavaScript, JSON and SVG itself, as it
// sends them (gzip or brotli, as the browser asks); the rest that is worth
// it (the WebAssembly, the package, the manifest) is compressed here once.
bool compressedHere(const std::string& type) {
    return type == "application/wasm" || type == "application/octet-stream" || type == "application/manifest+json";
}

}  // namespace

std::string mimeTypeOf(const std::string& name) {
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
        {".json", "application/json"},          {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},                  {".svg", "image/svg+xml"},
        {".css", "text/css; charset=utf-8"},    {".txt", "text/plain; charset=utf-8"},
        {".ico", "image/x-icon"},               {".mp3", "audio/mpeg"},
    };
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    const auto it = kTypes.find(name.substr(dot));
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

bool SiteFiles::load(const std::string& folder, std::string& error) {
    files_.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "lanehop-server: --site " + folder + " is not a folder";
        return false;
    }
    // Names as a build makes them; anything else (hidden files, odd bytes)
    // is left out. A name with 16 or more hex digits after a '.' or '-' is
    // taken to carry its content's hash.
    static const std::regex kName("[A-Za-z0-9_][A-Za-z0-9_.-]*");
    static const std::regex kHashed(".*[.-][0-9a-f]{16,}\\..*");
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const fs::path relative = fs::relative(it->path(), folder, ec);
        bool ok = !ec;
        std::string url;
        for (const fs::path& part : relative) {
            ok = ok && std::regex_match(part.string(), kName);
            url += "/" + part.string();
        }
        if (!ok || it->file_size(ec) > kMostFileBytes) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) continue;
        SiteFile file;
        file.bytes = bytes.str();
        file.type = mimeTypeOf(url);
        file.etag = "\"" + sha256Hex(file.bytes).substr(0, 32) + "\"";
        file.immutable = std::regex_match(relative.filename().string(), kHashed);
        if (compressedHere(file.type) && gzip(file.bytes, file.gzipped) && file.gzipped.size() >= file.bytes.size())
            file.gzipped.clear();
        files_[url] = std::move(file);
    }
    if (ec) {
        error = "lanehop-server: cannot read the site folder " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

const SiteFile* SiteFiles::find(const std::string& path) const {
    const auto it = files_.find(path == "/" ? "/index.html" : path);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace server
