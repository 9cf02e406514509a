#pragma once
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/gl/AdOverlay.hpp"
#include "frontend/common/CanvasLayout.hpp"
#include "frontend/gl/FontAtlas.hpp"
#include "frontend/gl/SceneRenderer.hpp"
#include "frontend/gl/UiBatch.hpp"
#include "platform/ui/Widgets.hpp"

namespace platform {
class Engine;
class Object;
struct Texture;
}

namespace frontend {

// Draws what lies over the world: every visible canvas's widgets (scaled from the 1920 x 1080 reference),
// the minimap, arrows towards objectives out of view, the ads stand-in's banner and overlays, and the
// statistics line.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    // `font` baked, or not loaded with `fontError` saying why. A missing font is not fatal: the window then draws
    // no text and says so once.
    bool Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning);

    struct Overlays {
        const AdOverlay* ad = nullptr;
        bool banner = false;
        bool minimap = true;
        std::string stats;  // empty: no statistics line
    };
    void Draw(platform::Engine& engine, glm::ivec2 pixels, const SceneRenderer::View& view, const Overlays& overlays);

    // Draws a hero look's 3D model into a pixel rectangle (the shop's stands, images whose icon is "stand");
    // unset, the portraits stay flat pictures.
    std::function<void(const std::string& look, glm::vec4 pixelRect)> drawStand;

    // How a text is set in `rect` (canvas units of `layout`): its letters' size (window pixels from the
    // lowest descent to the highest ascent), its lines, and the block they take (drawing pixels, origin at
    // the window's bottom-left). Nothing is set without a font.
    struct TextSetting {
        float pixelSize = 0.0f;
        float lineHeight = 0.0f;
        std::vector<std::string> lines;
        glm::vec4 block{0.0f};
    };
    TextSetting SetText(const std::string& text, glm::vec4 rect, float fontSize, const std::string& align, bool bold,
                        const CanvasLayout& layout) const;
    // Where the label of `button` drawn at `rect` goes, and its size (both canvas units).
    std::pair<glm::vec4, float> LabelOf(const platform::Button& button, glm::vec4 rect, const CanvasLayout& layout) const;

    // Where the minimap sits on a canvas of `extent` (reference units).
    static glm::vec4 MinimapRect(glm::vec2 extent);
    // The icon names ProceduralArt draws for a button's glyph ("" for none) and for an image.
    static std::string GlyphName(platform::Button::Glyph glyph);
    static std::string IconName(const platform::Image& image);

private:
    void DrawObject(platform::Object& o, const CanvasLayout& layout, bool texts);
    void DrawText(const std::string& text, glm::vec4 rect, float fontSize, const std::string& align, glm::vec4 color,
                  bool bold, const CanvasLayout& layout, bool shadow = false);
    void DrawMinimap(platform::Engine& e, const SceneRenderer::View& view, const CanvasLayout& layout);
    void DrawObjectiveArrows(platform::Engine& e, const SceneRenderer::View& view, const CanvasLayout& layout);
    void DrawAd(const AdOverlay& ad, const CanvasLayout& layout);
    glm::vec4 IconUv(const std::string& name);
    GLuint PictureTexture(const std::shared_ptr<const platform::Texture>& t);
    glm::vec4 Px(const CanvasLayout& l, glm::vec4 canvasRect) const { return l.ToPixels(canvasRect); }

    UiBatch batch_;
    glm::vec2 jolt_{0.0f};  // this frame's shake of the health bar, reference units
    glm::ivec2 pixels_{1};
    FontAtlas font_;
    GLuint fontTexture_ = 0, iconTexture_ = 0;
    std::map<std::string, int> iconCells_;
    struct PictureEntry {
        std::weak_ptr<const platform::Texture> texture;
        GLuint id = 0;
    };
    std::map<const platform::Texture*, PictureEntry> pictures_;
    static constexpr int kIconCell = 128, kIconAtlas = 1024;
};

}  // namespace frontend
