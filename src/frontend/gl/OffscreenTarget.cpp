/*
 * Makes a framebuffer with its own colour and depth storage, and reads the drawn picture back to
 * memory. Create comes first; Bind and Read then use the framebuffer and size it stored, and the
 * destructor deletes whatever names were generated, even after a failed Create.
 */
#include "frontend/gl/OffscreenTarget.hpp"

#include <algorithm>

namespace frontend {

OffscreenTarget::~OffscreenTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

// Leaves the new framebuffer bound, so drawing can start without a Bind.
bool OffscreenTarget::Create(glm::ivec2 size) {
    size_ = size;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::vector<uint8_t> OffscreenTarget::Read() const {
    Bind();
    std::vector<uint8_t> px(size_t(size_.x) * size_.y * 4), rows(px.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    size_t stride = size_t(size_.x) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse: at height 3, output row
    // 0 comes from row 2.
    for (int y = 0; y < size_.y; ++y) std::copy_n(&px[size_t(size_.y - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    return rows;
}

}  // namespace frontend
