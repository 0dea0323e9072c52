// PlayerKey: the player's Ed25519 key pair (libsodium), which is who they
// are to the world's board. Made on first use and kept in a file of its
// own beside the save ("world-key", mode 0600, written whole: a temporary
// file made 0600, synced, renamed), never in the game's store. A file that
// cannot be read is kept aside ("world-key.damaged") and a new pair made:
// what is lost is only the link to the name on the server.
#pragma once

#include <string>

namespace world {

class PlayerKey {
public:
    PlayerKey() = default;
    ~PlayerKey();  // the secret wiped
    PlayerKey(const PlayerKey&) = delete;
    PlayerKey& operator=(const PlayerKey&) = delete;

    // Loads the pair from `file`, or makes it and writes it there. False
    // with one line in error when neither can be done (the pair is still
    // usable for this run when only the write failed).
    bool loadOrMake(const std::string& file, std::string& error);
    bool ready() const { return ready_; }

    // The public key, standard base64 (44 characters).
    const std::string& publicKey() const { return publicText_; }
    // The standard base64 of the 64-byte signature of message.
    std::string sign(const std::string& message) const;

private:
    unsigned char public_[32] = {};
    unsigned char secret_[64] = {};
    std::string publicText_;
    bool ready_ = false;
};

// Standard base64 (with padding).
std::string toBase64(const unsigned char* bytes, size_t size);

}  // namespace world
