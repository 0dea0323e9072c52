#include "app/cus_sprite.h"

#include "engine/base/ref.h"

namespace lanehop {

CusSprite* CusSprite::create(const std::string& file) {
    auto* sprite = new CusSprite();
    if (sprite->initWithFile(file)) return sprite;
    engine::RefPtr<CusSprite> drop(sprite);  // the last owner lets go: destroyed
    return nullptr;
}

CusSprite::~CusSprite() = default;

}  // namespace lanehop
