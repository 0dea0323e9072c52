// PlayerKey: the key pair's file, and signing with it.
#include "backend/world/player_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/files/atomic_file.h"

namespace world {
namespace {

// The newline is part of the header, so the Base64 text starts right after its length.
constexpr const char* kHeader = "lanehop-key 1\n";

// The file's text, if it is a plain file of at most `most` bytes.
bool readSmallFile(const std::string& path, size_t most, std::string& text, bool& missing) {
    missing = false;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. O_NONBLOCK keeps a named
    // pipe from holding up the open, so that the check for a regular file can turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Only a file that does not exist counts as missing; loadOrMake() moves anything else that
        // fails aside before it makes a key.
        missing = errno == ENOENT;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > most) {
        ::close(fd);
        return false;
    }
    text.resize(size_t(st.st_size));
    size_t got = 0;
    // A read may give fewer bytes than asked or be interrupted, so it goes on until the size is
    // reached. If the file ends sooner, the text is cut to what came.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return true;
}

// Written whole, readable by its owner only, from its first byte.
bool writePrivateFile(const std::string& path, const std::string& text, std::string& error) {
    // The text goes to a temporary file beside the real one and is renamed over it, so the path
    // never names a half-written key.
    const std::string temporary = engine::temporaryPath(path, engine::nextTemporarySerial());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return error = "cannot write " + path + ": " + std::strerror(errno), false;
    // The flush comes before the rename, so the final name is not given to data that has yet to
    // reach the disk.
    const bool ok = ::fchmod(fd, 0600) == 0 && engine::writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // Saved at once, since close() may change errno. The message uses it when writing failed, and
    // the fresh errno when the rename did.
    const int why = errno;
    ::close(fd);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(ok ? errno : why);
        std::remove(temporary.c_str());
        return false;
    }
    engine::syncFolderOf(path);
    return true;
}

}  // namespace

std::string toBase64(const unsigned char* bytes, size_t size) {
    // The length counts a closing zero byte: 32 bytes need 44 characters and so 45 places, and the
    // resize below cuts the text back to 44.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&text[0], text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// An ordinary memset could be optimised away just before the object dies; sodium_memzero is not.
PlayerKey::~PlayerKey() { sodium_memzero(secret_, sizeof secret_); }

// False does not mean there is no key: after a replaced or unsaved one, ready_ is true and `error`
// says what happened. `error` should come in empty, as the last return tests it.
bool PlayerKey::loadOrMake(const std::string& file, std::string& error) {
    if (sodium_init() < 0) return error = "libsodium cannot start", false;
    std::string text;
    bool missing = false;
    if (readSmallFile(file, 4096, text, missing)) {
        const size_t header = std::strlen(kHeader);
        size_t got = 0;
        // The decoder skips newlines and must use up the rest of the text, and the result must
        // fill secret_ exactly; a shortened key is refused.
        if (text.compare(0, header, kHeader) == 0 &&
            sodium_base642bin(secret_, sizeof secret_, text.c_str() + header, text.size() - header, "\n", &got, nullptr,
                              sodium_base64_VARIANT_ORIGINAL) == 0 &&
            got == sizeof secret_) {
            // The file holds the secret key alone; the public one is derived from it, so the two
            // cannot disagree.
            crypto_sign_ed25519_sk_to_pk(public_, secret_);
            publicText_ = toBase64(public_, sizeof public_);
            ::chmod(file.c_str(), 0600);  // a copy restored with looser modes is closed again
            return ready_ = true;
        }
        std::rename(file.c_str(), (file + ".damaged").c_str());
        error = file + " is not a key: kept aside as " + file + ".damaged, a new one made";
    } else if (!missing) {
        std::rename(file.c_str(), (file + ".damaged").c_str());
        error = file + " cannot be read: kept aside, a new key made";
    }
    // Reached when there was no file or it was moved aside. The pair is usable from here on, even
    // if writing it fails.
    crypto_sign_keypair(public_, secret_);
    publicText_ = toBase64(public_, sizeof public_);
    ready_ = true;
    std::string why;
    if (!writePrivateFile(file, kHeader + toBase64(secret_, sizeof secret_) + "\n", why)) {
        error = why + " (the key lasts only this run)";
        return false;
    }
    return error.empty();
}

// The signature stands apart from the message: 64 bytes, 88 characters in Base64. The key must
// have been loaded or made first.
std::string PlayerKey::sign(const std::string& message) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), secret_);
    return toBase64(signature, sizeof signature);
}

}  // namespace world
