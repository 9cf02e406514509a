/*
 * Builds a Picture after checking its bounds, sharing the texture instead of copying pixels.
 */
#include "platform/ui/Picture.hpp"

namespace platform {

std::shared_ptr<Picture> Picture::FromTexture(std::shared_ptr<const Texture> texture, glm::vec4 rect, glm::vec2 pivot) {
    if (!texture || !texture->Filled()) return nullptr;
    // Touching the edge is allowed: in a 64 pixel wide texture, x 48 with width 16 fits.
    if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > texture->width ||
        rect.y + rect.w > texture->height)
        return nullptr;
    auto p = std::make_shared<Picture>();
    p->texture = std::move(texture);
    p->rect = rect;
    p->pivot = pivot;
    return p;
}

}  // namespace platform
