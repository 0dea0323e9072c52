// The ride's state hash: FNV-1a over the bytes of each value, in one fixed order.
#include "ride/ride_state_hash.h"

#include <cstring>
#include <type_traits>

#include "ride/game_scene.h"

namespace lanehop {
namespace {

constexpr uint64_t kPrime = 1099511628211ull;

class Hasher {
public:
    explicit Hasher(uint64_t start = kStateHashStart) : h_(start) {}
    // Plain values only (numbers, flags): their bytes are the value.
    template <class T>
    void add(const T& value) {
        // A struct could carry padding bytes of no fixed value, and a pointer would differ from
        // run to run.
        static_assert(std::is_arithmetic_v<T>, "hash plain values; nodes go through addNode");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // Xor comes before the multiply, as FNV-1a requires, and the product wraps modulo 2^64.
        // Bytes go in memory order, so the result depends on the machine's byte order and each
        // value's width.
        for (unsigned char b : bytes) h_ = (h_ ^ b) * kPrime;
    }
    void add(engine::Vec2 v) {
        add(v.x);
        add(v.y);
    }
    // Where a node is and how it shows.
    void addNode(const engine::Node& n) {
        add(n.getPosition());
        add(n.getRotation());
        add(n.getScaleX());
        add(n.getScaleY());
        add(n.isVisible());
        add(n.getOpacity());
    }
    template <class T>
    void addAll(const GameScene::List<T>& nodes) {
        // The count marks where a list ends: the same three nodes split 2 and 1 feed in different
        // bytes than split 1 and 2.
        add(nodes.size());
        for (const auto& n : nodes) addNode(*n);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_;
};

}  // namespace

uint64_t rideStateHash(const GameScene& ride) {
    Hasher h;
    h.add(ride.speed);
    h.add(ride.baseSpeed);
    h.add(ride.score);
    h.add(ride.onLaneOne);
    h.add(ride.vehicle);
    h.add(ride.nextPatternAt);
    h.add(ride.distance);
    h.add(ride.coins);
    h.add(ride.isAlive);
    h.add(ride.ambience);
    h.add(ride.isRainy);
    if (ride.bike) h.addNode(*ride.bike);
    // Spelled out instead of using addAll, since each item's type and tag must count too.
    h.add(ride.items.size());
    for (const auto& item : ride.items) {
        h.add(item->getType());
        h.add(item->getTag());
        h.addNode(*item);
    }
    h.addAll(ride.flyingTrash);
    h.addAll(ride.fallingRain);
    h.addAll(ride.trails);
    return h.value();
}

uint64_t foldStateHash(uint64_t running, uint64_t frameHash) {
    // Continuing from the running hash makes the order of the frames count.
    Hasher h(running);
    h.add(frameHash);
    return h.value();
}

}  // namespace lanehop
