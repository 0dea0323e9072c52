// CusSprite: a sprite with its own factory, for backgrounds and panels.
#pragma once

#include <string>

#include "engine/scene/sprite.h"

namespace lanehop {

class CusSprite : public engine::Sprite {
public:
    // Null when the picture cannot be used (the half-made sprite is dropped).
    static CusSprite* create(const std::string& file);

protected:
    CusSprite() = default;
    ~CusSprite() override;
};

}  // namespace lanehop
