/*
 * Draws a frame's 2D layer: the screens' widgets, the minimap and objective arrows, the red flash
 * of a hit, the banner, a full-window ad and the statistics line. Draw runs the frame, handing
 * each object step of the draw list to DrawObject in order; the shapes gather in batch_, which
 * paints them when it is ended. Rectangles are mostly worked out in canvas units and turned into
 * window pixels by Px just before a shape is added. The font and icon atlases live as long as the
 * renderer, while pictures are cached per source texture and swept after each frame. Init has to
 * succeed, with the GL context current, before Draw is called.
 */
#include "frontend/gl/UiRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/common/UiDrawList.hpp"
#include "frontend/gl/GlTexture.hpp"
#include "frontend/gl/ProceduralArt.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/EngineTags.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

namespace {

// The weights add up to 1, so white gives 1 and a grey gives its own level. The shadow under light
// text and the choice of a label's ink compare this with fixed thresholds.
float Luma(glm::vec3 c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }

// A button's colour as the player sees it: darker while held, greyed when it cannot be pressed.
glm::vec4 ButtonTint(const platform::Button& b, glm::vec4 c) {
    // Tested before the pressed look, so a button that cannot be pressed stays grey even while
    // held. Pure red has a luma of 0.299, so it becomes about (0.36, 0.17, 0.17) with 0.6 of its
    // alpha.
    if (!b.interactable) {
        float l = Luma(glm::vec3(c));
        return {glm::mix(glm::vec3(c), glm::vec3(l), 0.75f) * 0.75f, c.a * 0.6f};
    }
    if (b.pressedLook) return {glm::vec3(c) * 0.72f, c.a};
    return c;
}

GLuint MakeTexture(GLenum format, int w, int h, const void* pixels, bool mipmaps) {
    return GlTexture::Make(format, w, h, pixels, mipmaps, GlTexture::Wrap::Clamp);
}

}  // namespace

// These are raw GL names, so the context they were made in must still be current here. The batch
// frees its own buffers in its own destructor.
UiRenderer::~UiRenderer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (iconTexture_) glDeleteTextures(1, &iconTexture_);
    for (auto& [k, p] : pictures_) glDeleteTextures(1, &p.id);
}

// Fails only when the batch cannot be set up, with the reason in `error`. A font that did not load
// is no failure: it fills `warning` and the renderer goes on without words.
bool UiRenderer::Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning) {
    if (!batch_.Init(error)) return false;
    font_ = std::move(font);
    if (font_.Loaded()) {
        fontTexture_ = MakeTexture(GL_RED, font_.Width(), font_.Height(), font_.Pixels().data(), false);
        // The coverage now lives in the GL texture. font_ itself stays in use for wrapping,
        // measuring and laying out, so only the pixels may go, and only after the upload.
        font_.DropPixels();
    } else {
        warning = fontError + "; text is not drawn";
        // One texel of zero coverage, so that the batch still has a real texture to bind as its
        // font. SetText and DrawText return early while no font is loaded.
        uint8_t none = 0;
        fontTexture_ = MakeTexture(GL_RED, 1, 1, &none, false);
    }
    // The atlas's cells are filled as the icons are first drawn, each whole with its clear border.
    iconTexture_ = MakeTexture(GL_RGBA, kIconAtlas, kIconAtlas, nullptr, false);
    return true;
}

// Gives the atlas coordinates of a named icon, drawing it into the next free cell the first time
// it is asked for. The upload happens at once while the quad waits in the batch, so the icon is in
// place when the quad is painted.
glm::vec4 UiRenderer::IconUv(const std::string& name) {
    auto it = iconCells_.find(name);
    int cell;
    if (it != iconCells_.end()) {
        cell = it->second;
    } else {
        const int perRow = kIconAtlas / kIconCell, cells = perRow * perRow;
        cell = int(iconCells_.size()) < cells ? int(iconCells_.size()) : cells - 1;  // a full atlas reuses its last cell
        // Stored only after the number is chosen: the map's size is the count of cells handed out,
        // and this insertion raises it.
        iconCells_[name] = cell;
        platform::Texture t = ProceduralArt::Icon(name, kIconCell - 4);
        // The icon is 4 pixels smaller than its cell and row y is copied to row y + 2, starting 2
        // pixels in, which leaves a clear border 2 wide all round. The whole cell is uploaded, so
        // the border is written too and sampling at an icon's edge does not pick up its neighbour.
        std::vector<uint8_t> whole(size_t(kIconCell) * kIconCell * 4, 0);
        for (int y = 0; y < t.height; ++y)
            std::copy_n(t.pixels.begin() + ptrdiff_t(y) * t.width * 4, t.width * 4, whole.begin() + ((y + 2) * kIconCell + 2) * 4);
        // This changes the texture bound to the active unit. The batch binds its own textures
        // afresh at each flush, so nothing has to be restored.
        glBindTexture(GL_TEXTURE_2D, iconTexture_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, (cell % perRow) * kIconCell, (cell / perRow) * kIconCell, kIconCell, kIconCell,
                        GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
    }
    const int perRow = kIconAtlas / kIconCell;
    // Steps over the border again, so the coordinates cover the icon alone. With 64-pixel cells, 8
    // to a row, cell 10 is column 2 of row 1: the icon starts at pixel (130, 66) and is 60 wide.
    float x = float((cell % perRow) * kIconCell + 2), y = float((cell / perRow) * kIconCell + 2), s = float(kIconCell - 4);
    return glm::vec4(x, y, x + s, y + s) / float(kIconAtlas);
}

// Returns the GL copy of a picture, uploading it on first use; `t` must not be null. The map is
// keyed by address but holds the texture weakly, so the cache does not keep it alive. Pixels are
// read once, so a later change to the same object's pixels does not reach the screen.
GLuint UiRenderer::PictureTexture(const std::shared_ptr<const platform::Texture>& t) {
    auto it = pictures_.find(t.get());
    if (it != pictures_.end() && !it->second.texture.expired()) return it->second.id;
    // A new texture can be given the address of one that has died. The expired entry shows this,
    // and its GL texture is deleted so that the old picture is not drawn for the new object.
    if (it != pictures_.end()) {
        glDeleteTextures(1, &it->second.id);
        pictures_.erase(it);
    }
    GLuint id = MakeTexture(GL_RGBA, t->width, t->height, t->pixels.data(), true);
    pictures_[t.get()] = {t, id};
    return id;
}

// Wraps a text for a rectangle and works out its size and place in window pixels, without drawing.
// With no text or no font the result is left as constructed, with no lines set here.
UiRenderer::TextSetting UiRenderer::SetText(const std::string& text, glm::vec4 rect, float fontSize,
                                            const std::string& align, bool bold, const CanvasLayout& layout) const {
    TextSetting set;
    if (text.empty() || !font_.Loaded()) return set;
    float s = layout.Scale();
    // However small the screen, letters stay readable: never under kTextPoints.
    set.pixelSize = std::max(fontSize, layout.Points(CanvasLayout::kTextPoints)) * s;
    glm::vec4 r = Px(layout, rect);
    // The wrapping width is at least one font size, so a rectangle thinner than a letter still
    // leaves room for one.
    set.lines = font_.Wrap(text, set.pixelSize, bold, std::max(r.z, set.pixelSize));
    set.lineHeight = font_.LineHeight(set.pixelSize);
    float width = 0.0f;
    for (const auto& line : set.lines) width = std::max(width, font_.Measure(line, set.pixelSize, bold));
    float total = set.lineHeight * float(set.lines.size());
    float x = align == "left" ? r.x : align == "right" ? r.x + r.z - width : r.x + (r.z - width) / 2;
    // The block is centred vertically and spills equally above and below when it is too tall. For
    // a rectangle from y 100 with height 60 and two lines of 20, it runs from 110 to 150.
    set.block = {x, r.y + r.w / 2 - total / 2, width, total};
    return set;
}

// Takes the size and line breaks from SetText, then places each line by its own width, so centred
// or right-aligned lines of different lengths each line up. An `align` other than "left" or
// "right" means centred.
void UiRenderer::DrawText(const std::string& text, glm::vec4 rect, float fontSize, const std::string& align,
                          glm::vec4 color, bool bold, const CanvasLayout& layout, bool shadow) {
    if (text.empty() || !font_.Loaded() || color.a <= 0.002f) return;
    TextSetting set = SetText(text, rect, fontSize, align, bold, layout);
    float px = set.pixelSize;
    glm::vec4 r = Px(layout, rect);
    const auto& lines = set.lines;
    float lineH = set.lineHeight;
    float total = lineH * float(lines.size());
    float top = r.y + r.w / 2 + total / 2;
    float asc = font_.Ascent(px), desc = font_.Descent(px);
    // Lines are centred on the rectangle's middle as a block; glyph boxes use ascent and descent.
    float pad = (lineH - (asc - desc)) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = font_.Measure(lines[i], px, bold);
        float x = align == "left" ? r.x : align == "right" ? r.x + r.z - width : r.x + (r.z - width) / 2;
        // Lines go downwards while y grows upwards. With top 150, line height 20, ascent 15 and
        // descent -3, the padding is 1, so the baselines lie at 134 and 114. The descent counts as
        // negative here.
        float baseline = top - float(i) * lineH - pad - asc;
        glm::vec2 at{std::round(x), std::round(baseline)};
        // Light text gets a soft shadow so that it reads over bright sky and buildings too.
        if (shadow && Luma(glm::vec3(color)) > 0.6f) {
            // The shadow falls right and down by 6% of the letter size, at least one pixel: 1 at
            // 20 pixels, 3 at 50. It is added before the line itself, so the letters paint over
            // it, and it fades with the text's alpha.
            float d = std::max(1.0f, std::round(px * 0.06f));
            font_.Layout(lines[i], px, bold, at + glm::vec2(d, -d), [&](const FontAtlas::Quad& q) {
                // The font gives a glyph's box as two corners, while the batch wants a corner and
                // a size: {10, 20, 18, 32} becomes {10, 20, 8, 12}.
                batch_.Glyph({q.rect.x, q.rect.y, q.rect.z - q.rect.x, q.rect.w - q.rect.y}, q.uv, {0, 0, 0, 0.45f * color.a});
            });
        }
        font_.Layout(lines[i], px, bold, at, [&](const FontAtlas::Quad& q) {
            batch_.Glyph({q.rect.x, q.rect.y, q.rect.z - q.rect.x, q.rect.w - q.rect.y}, q.uv, color);
        });
    }
}

// The prefix keeps these names apart from the image icons' names, since both share the one map of
// atlas cells. An empty result tells DrawObject to draw no glyph. The name table is indexed by the
// enum's value, so the two must keep the same order.
std::string UiRenderer::GlyphName(platform::Button::Glyph glyph) {
    if (glyph == platform::Button::Glyph::None) return {};
    return std::string("glyph ") + platform::EnumNames<platform::Button::Glyph>::names[int(glyph)];
}

std::string UiRenderer::IconName(const platform::Image& image) {
    using Icon = platform::Image::Icon;
    // Named by the picture as well, so each look gets an atlas cell of its own. A Stand comes here
    // only when no drawStand callback is set, and is then shown as the flat portrait.
    if (image.icon == Icon::Portrait || image.icon == Icon::Stand) return "portrait " + image.pictureName;
    return platform::EnumNames<Icon>::names[int(image.icon)];
}

// Draws one object: its widgets in component order, then the button's face and label if it has an
// enabled button. With `texts` false, text widgets are left out and an object with an enabled
// button is skipped altogether.
void UiRenderer::DrawObject(platform::Object& o, const CanvasLayout& layout, bool texts) {
    auto* button = o.Get<platform::Button>();
    if (button && !button->Enabled()) button = nullptr;
    // A button of a covered popup goes whole with its label: a blank face would look like a control.
    if (button && !texts) return;
    // An image on the button's object serves as its face. The built-in face is drawn below only if
    // this stays false.
    bool imageDrawn = false;
    // What is marked to jolt (the health bar) shakes when the hero is struck.
    bool jolted = false;
    // A mark on an object also shakes everything beneath it in the tree, so the parts of a bar
    // move together. The walk up the parents is skipped while nothing shakes.
    if (jolt_ != glm::vec2(0.0f))
        for (const platform::Object* a = &o; a && !jolted; a = a->Parent())
            for (auto& comp : a->Components())
                if (auto* w = dynamic_cast<const platform::Widget*>(comp.get()); w && w->jolt) jolted = true;
    for (auto& comp : o.Components()) {
        auto* w = dynamic_cast<platform::Widget*>(comp.get());
        if (!w || !w->Enabled()) continue;
        glm::vec4 rect = layout.RectOf(*w);
        // Added before the change to pixels, so the jolt is in canvas units and grows with the
        // screen's scale.
        if (jolted) rect += glm::vec4(jolt_, 0, 0);
        glm::vec4 px = Px(layout, rect);
        float s = layout.Scale();
        if (auto* img = dynamic_cast<platform::Image*>(w)) {
            glm::vec4 c = button ? ButtonTint(*button, img->color) : img->color;
            // A popup's own panel is opaque: nothing under it shows through its words.
            if (img->popup) c.a = 1.0f;
            float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            glm::vec4 shown{px.x, px.y, px.z * fill, px.w};
            imageDrawn = true;
            // A picture without a filled texture falls through to the icon kinds below, which is
            // how a Frame comes to show its waiting tile.
            if (img->picture && img->picture->texture && img->picture->texture->Filled()) {
                const auto& pic = *img->picture;
                glm::vec2 size{float(pic.texture->width), float(pic.texture->height)};
                // The picture's rectangle is in texture pixels. The right edge moves with the
                // fill, so a partly filled picture is cropped rather than squeezed: in a texture
                // 200 wide, a part from 50 with width 100 and fill 0.5 runs from u 0.25 to 0.5.
                glm::vec4 uv{pic.rect.x / size.x, pic.rect.y / size.y, (pic.rect.x + pic.rect.z * fill) / size.x,
                             (pic.rect.y + pic.rect.w) / size.y};
                batch_.Picture(PictureTexture(pic.texture), shown, uv, c);
            } else if (img->icon == platform::Image::Icon::Frame) {
                // A picture frame still waiting for its picture (a promotion tile before its icon arrives):
                // a quiet grey tile with the sign for a picture, never a blank white square.
                float radius = std::min(24.0f * s, std::min(px.z, px.w) * 0.2f);
                batch_.RoundRect(px, radius, {0.36f, 0.39f, 0.47f, c.a});
                batch_.RoundRect(px, radius, {0.55f, 0.58f, 0.66f, c.a}, 3.0f * s);
                float side = std::min(px.z, px.w) * 0.5f;
                glm::vec4 sign{px.x + (px.z - side) / 2, px.y + (px.w - side) / 2, side, side};
                batch_.Icon(sign, IconUv("glyph picture"), {0.62f, 0.65f, 0.72f, c.a});
            } else if (img->icon == platform::Image::Icon::Panel) {
                // Panels get round corners; a backdrop that fills the screen stays square, with hard edges
                // that meet the banner and the window's edge on whole pixels (a smoothed edge would let a
                // line of the city show through).
                bool backdrop = rect.z >= layout.Extent().x * 0.95f && rect.w >= layout.Extent().y * 0.95f;
                // Taken from the full panel, so a bar's corners keep their shape as it empties.
                // Only when the filled part is narrower than two radii do they shrink: 30 pixels
                // left allow a radius of 15.
                float radius = std::min(24.0f * s, std::min(px.z, px.w) * 0.3f);
                if (backdrop) batch_.Solid(shown, c);
                else if (fill >= 1.0f) batch_.RoundRect(px, radius, c);
                else batch_.RoundRect(shown, std::min(radius, shown.z / 2), c);
            } else if (drawStand && img->icon == platform::Image::Icon::Stand) {
                // The look as the hero's own model turning on a stand, between what lies under and over it.
                batch_.End();
                // Ending the batch has painted what was gathered so far, so it lies under the
                // model. Beginning it again afterwards sets the viewport, blending and depth test
                // back to what flat shapes need, whatever the callback left.
                drawStand(img->pictureName, px);
                batch_.Begin(pixels_, fontTexture_, iconTexture_);
            } else if (img->icon != platform::Image::Icon::None) {
                glm::vec4 uv = IconUv(IconName(*img));
                // Cropped from the right like a picture, so that the icon is not squeezed into the
                // shorter rectangle.
                uv.z = uv.x + (uv.z - uv.x) * fill;
                batch_.Icon(shown, uv, c);
            } else {
                batch_.Solid(shown, c);
            }
        } else if (dynamic_cast<platform::Button*>(w)) {
            // A button's face and label are drawn after its object's widgets, below.
        } else if (auto* sl = dynamic_cast<platform::Slider*>(w)) {
            float range = sl->maxValue - sl->minValue;
            // A slider whose ends are equal shows as empty instead of dividing by zero. From 10 to
            // 30, a value of 15 gives 0.25.
            float t = range != 0 ? std::clamp((sl->value - sl->minValue) / range, 0.0f, 1.0f) : 0.0f;
            float h = std::max(px.w * 0.28f, 6.0f * s);
            glm::vec4 track{px.x, px.y + (px.w - h) / 2, px.z, h};
            batch_.RoundRect(track, h / 2, {0.0f, 0.0f, 0.0f, 0.35f * sl->color.a});
            // The filled part is never shorter than the track is high, so its round ends keep
            // their shape at zero.
            batch_.RoundRect({track.x, track.y, std::max(h, track.z * t), h}, h / 2, sl->color);
            float knob = std::max(px.w * 0.45f, 10.0f * s);
            glm::vec2 at{px.x + px.z * t, px.y + px.w / 2};
            batch_.Circle(at + glm::vec2(0, -2.0f * s), knob, {0, 0, 0, 0.25f});
            batch_.Circle(at, knob, {1, 1, 1, 1});
            batch_.Circle(at, knob, {glm::vec3(sl->color) * 0.8f, 1}, 3.0f * s);
        } else if (auto* j = dynamic_cast<platform::Joystick*>(w)) {
            glm::vec2 centre{px.x + px.z / 2, px.y + px.w / 2};
            float radius = std::min(px.z, px.w) / 2;
            batch_.Circle(centre, radius, {glm::vec3(j->color) * 0.2f, 0.3f * j->color.a});
            batch_.Circle(centre, radius, {glm::vec3(j->color), 0.6f * j->color.a}, 4.0f * s);
            glm::vec2 d{j->Horizontal(), j->Vertical()};
            // At a full tilt of 1 the knob's centre lies 0.6 of the radius out. With a radius of
            // 100 it reaches 60 + 42 = 102, just over the rim.
            batch_.Circle(centre + d * radius * 0.6f, radius * 0.42f, {glm::vec3(j->color), 0.85f * j->color.a});
        } else if (auto* t = dynamic_cast<platform::Text*>(w); t && texts) {
            DrawText(t->text, rect, t->fontSize, t->align, t->color, t->fontSize >= 48.0f, layout, true);
        }
    }
    if (button) {
        glm::vec4 rect = layout.RectOf(*button);
        glm::vec4 px = Px(layout, rect);
        float s = layout.Scale();
        if (!imageDrawn) {
            glm::vec4 c = ButtonTint(*button, button->color);
            float radius = std::min(px.w * 0.28f, 30.0f * s);
            float lift = button->pressedLook ? 2.0f * s : 6.0f * s;
            // A darker copy set lower shows as the button's edge: 6 units of it at rest, 2 while
            // pressed, so a held button looks pushed in.
            batch_.RoundRect({px.x, px.y - lift, px.z, px.w}, radius, {glm::vec3(c) * 0.55f, c.a});
            batch_.RoundRect(button->pressedLook ? glm::vec4(px.x, px.y - lift + 2.0f * s, px.z, px.w) : px, radius, c);
        }
        if (!button->label.empty() && texts) {
            glm::vec4 c = ButtonTint(*button, button->color);
            // Judged on the tinted colour. A white button has a luma of 0.72 while held and 0.75
            // when greyed, both above the threshold, so its ink stays dark in every state.
            glm::vec4 ink = Luma(glm::vec3(c)) > 0.62f ? glm::vec4(0.1f, 0.1f, 0.14f, 1) : glm::vec4(1);
            if (!button->interactable) ink.a = 0.6f;
            std::string glyph = GlyphName(button->glyph);
            if (!glyph.empty()) {
                // The ability's picture beside its label: to the left on a wide button, above it on a square one.
                bool wide = rect.z >= rect.w * 1.6f;
                // LabelOf repeats this ratio and these sizes to keep the label clear of the glyph,
                // so a change here has to be made there too.
                float side = wide ? rect.w * 0.62f : rect.w * 0.46f;
                glm::vec4 at = wide ? glm::vec4(rect.x + rect.w * 0.2f, rect.y + (rect.w - side) / 2, side, side)
                                    : glm::vec4(rect.x + (rect.z - side) / 2, rect.y + rect.w * 0.42f, side, side);
                batch_.Icon(Px(layout, at), IconUv(glyph), ink);
            }
            auto [labelRect, size] = LabelOf(*button, rect, layout);
            DrawText(button->label, labelRect, size, "center", ink, true, layout);
        }
    }
}

// Works out the rectangle and font size of a button's label, both in canvas units, leaving room
// for a glyph if it has one.
std::pair<glm::vec4, float> UiRenderer::LabelOf(const platform::Button& button, glm::vec4 rect,
                                                const CanvasLayout& layout) const {
    bool glyph = button.glyph != platform::Button::Glyph::None;
    glm::vec4 labelRect = rect;
    if (glyph) {
        bool wide = rect.z >= rect.w * 1.6f;
        float side = wide ? rect.w * 0.62f : rect.w * 0.46f;
        // On a wide button 100 high the glyph takes 20 to 82 from the left and the label the rest.
        // On a square one of that height the glyph stands from 42 to 88 and the label's rectangle
        // from 6 to 46.
        labelRect = wide ? glm::vec4(rect.x + rect.w * 0.2f + side, rect.y, rect.z - rect.w * 0.2f - side, rect.w)
                         : glm::vec4(rect.x, rect.y + rect.w * 0.06f, rect.z, rect.w * 0.4f);
    }
    // The label shrinks to fit a narrow button.
    float size = std::min(glyph ? rect.w * 0.26f : rect.w * 0.42f, 56.0f);
    if (font_.Loaded()) {
        // Measured in pixels at the real scale, then brought back to canvas units to compare with
        // the rectangle. A label 200 wide in a rectangle of 100 shrinks to 86, so size 40 becomes
        // 17.2. DrawText may raise it again to its smallest readable size.
        float width = font_.Measure(button.label, size * layout.Scale(), true) / layout.Scale();
        if (width > labelRect.z * 0.86f) size *= labelRect.z * 0.86f / width;
    }
    return {labelRect, size};
}

// Sits near the top right corner: 30 units from the right edge and, since y grows upwards, 180
// below the top.
glm::vec4 UiRenderer::MinimapRect(glm::vec2 extent) { return {extent.x - 330.0f, extent.y - 480.0f, 300.0f, 300.0f}; }

// Draws the map around the player, or around the camera when no object has the player's tag,
// turned so that the camera's forward direction points up.
void UiRenderer::DrawMinimap(platform::Engine& e, const SceneRenderer::View& view, const CanvasLayout& layout) {
    struct Dot {
        glm::vec3 position;
        glm::vec4 color;
    };
    std::vector<Dot> dots;
    std::vector<std::pair<glm::mat4, glm::vec3>> blocks;  // buildings: world matrix and size
    for (platform::Scene* sc : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : sc->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            if (auto* m = o->Get<platform::MinimapMarker>(); m && m->Enabled() && !m->hidden)
                dots.push_back({o->transform.Position(), m->color});
            if (auto* md = o->Get<platform::Model>(); md && md->Enabled() && md->shape == platform::Model::Shape::Building)
                blocks.push_back({o->transform.WorldMatrix(), md->size});
        }
    // Buildings alone do not bring up the map; at least one visible marker is needed.
    if (dots.empty()) return;
    glm::vec3 centre = view.position;
    if (platform::Object* hero = e.FindWithTag(platform::tags::Player)) centre = hero->transform.Position();
    glm::vec2 fwd{view.forward.x, view.forward.z};
    // A camera looking straight down has no direction along the ground, and normalising a zero
    // vector would give NaN. World +z is then up on the map.
    if (glm::length(fwd) < 1e-3f) fwd = {0, 1};
    fwd = glm::normalize(fwd);
    glm::vec2 right{fwd.y, -fwd.x};
    const float range = 70.0f;  // metres from the middle to an edge

    float s = layout.Scale();
    glm::vec4 r = Px(layout, MinimapRect(layout.Extent()));
    glm::vec2 mid{r.x + r.z / 2, r.y + r.w / 2};
    float half = r.z / 2;
    auto toMap = [&](glm::vec3 world) {
        // Height is ignored. On a map 300 pixels wide, a point 35 metres straight ahead lands 75
        // pixels above the middle.
        glm::vec2 d{world.x - centre.x, world.z - centre.z};
        return mid + glm::vec2(glm::dot(d, right), glm::dot(d, fwd)) * (half / range);
    };
    batch_.RoundRect({r.x - 6 * s, r.y - 6 * s, r.z + 12 * s, r.w + 12 * s}, 22 * s, {0.05f, 0.07f, 0.1f, 0.75f});
    batch_.RoundRect(r, 16 * s, {0.3f, 0.36f, 0.32f, 0.85f});
    batch_.Clip(r);
    for (auto& [m, size] : blocks) {
        glm::vec2 q[4];
        const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        bool near = false;
        for (int i = 0; i < 4; ++i) {
            glm::vec3 w = glm::vec3(m * glm::vec4(corners[i].x * size.x, 0, corners[i].y * size.z, 1));
            q[i] = toMap(w);
            // The map's own corners are about 1.41 halves from the middle, so 1.6 takes in
            // buildings that reach them. The clip trims what sticks out.
            near = near || glm::distance(q[i], mid) < half * 1.6f;
        }
        // The map turns with the camera, which mirrors the corners' order; keep them counter-clockwise.
        if (near) batch_.SolidQuad(q, {0.75f, 0.75f, 0.72f, 0.9f});
    }
    for (auto& d : dots) {
        glm::vec2 p = toMap(d.position);
        glm::vec2 off = p - mid;
        // Both parts of the offset are scaled by the same factor, which keeps the direction. With
        // a limit of 140, an offset of (280, 70) becomes (140, 35).
        float lim = half - 10 * s;
        // Markers beyond the range stay pinned to the edge, so the player knows which way to go.
        if (std::fabs(off.x) > lim || std::fabs(off.y) > lim) p = mid + off * (lim / std::max(std::fabs(off.x), std::fabs(off.y)));
        batch_.Circle(p, 11 * s, {0, 0, 0, 0.6f});
        batch_.Circle(p, 8 * s, d.color);
    }
    // The hero in the middle, looking up the map.
    glm::vec2 tip = mid + glm::vec2(0, 16 * s), l = mid + glm::vec2(-11 * s, -11 * s), rr = mid + glm::vec2(11 * s, -11 * s);
    // The tip is given twice because SolidQuad takes four corners; the second triangle then has no
    // area.
    glm::vec2 arrow[4] = {l, rr, tip, tip};
    batch_.SolidQuad(arrow, {1, 1, 1, 1});
    // Lifted before the rim is drawn, since the rim's smoothed edge reaches half a pixel outside
    // the rectangle and would be cut.
    batch_.NoClip();
    batch_.RoundRect({r.x, r.y, r.z, r.w}, 16 * s, {1, 1, 1, 0.8f}, 3 * s);
}

// Points from the screen's border towards each objective marker that is out of view. Markers that
// are hidden, disabled or not objectives get no arrow.
void UiRenderer::DrawObjectiveArrows(platform::Engine& e, const SceneRenderer::View& view, const CanvasLayout& layout) {
    glm::vec4 area = layout.ToPixels({0, 0, layout.Extent().x, layout.Extent().y});
    glm::vec2 mid{area.x + area.z / 2, area.y + area.w / 2};
    float s = layout.Scale();
    float margin = 70.0f * s;
    // The margin keeps the whole arrow inside the area, and the floor of 1 keeps the half size
    // positive on a tiny window.
    glm::vec2 half = glm::max(glm::vec2(area.z, area.w) / 2.0f - margin, glm::vec2(1.0f));
    for (platform::Scene* sc : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : sc->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            auto* m = o->Get<platform::MinimapMarker>();
            if (!m || !m->Enabled() || m->hidden || !m->objective) continue;
            glm::vec4 clip = view.viewProj * glm::vec4(o->transform.Position(), 1.0f);
            if (clip.w > 0.0f && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w) continue;  // in view
            // Behind the camera the projection mirrors, so the direction is turned round; and a goal behind
            // the player is shown at the bottom edge (turn round), to its side.
            glm::vec2 d = glm::vec2(clip) * (clip.w < 0.0f ? -1.0f : 1.0f);
            if (clip.w <= 0.0f) d.y = -std::max(std::fabs(d.y), std::fabs(d.x) + 1e-3f);
            // The length cannot be zero here: in front of the camera, a marker out of view has an
            // x or y beyond w, and otherwise the line above makes y at least 0.001 downwards.
            d = glm::normalize(d);
            // The nearer border decides. With half sizes (500, 300) and direction (0.6, 0.8) the
            // distances are 833 and 375, so the arrow lands at (225, 300) from the middle. The
            // small floor avoids dividing by zero along an axis.
            float k = std::min(half.x / std::max(std::fabs(d.x), 1e-4f), half.y / std::max(std::fabs(d.y), 1e-4f));
            glm::vec2 at = mid + d * k;
            glm::vec2 side{-d.y, d.x};
            float len = 46.0f * s, width = 30.0f * s;
            glm::vec2 tip = at + d * len * 0.5f, back = at - d * len * 0.5f;
            batch_.Circle(at, 40.0f * s, {0, 0, 0, 0.55f});
            glm::vec2 outline[4] = {back - side * (width + 5 * s) - d * 4.0f * s, back + side * (width + 5 * s) - d * 4.0f * s,
                                    tip + d * 7.0f * s, tip + d * 7.0f * s};
            batch_.SolidQuad(outline, {1, 1, 1, 0.9f});
            glm::vec2 arrow[4] = {back - side * width, back + side * width, tip, tip};
            batch_.SolidQuad(arrow, {glm::vec3(m->color), 1});
        }
}

// Covers the window with a backdrop and a card, then the progress bar for a rewarded video, the
// close button and the ad's lines last, over all of it.
void UiRenderer::DrawAd(const AdOverlay& ad, const CanvasLayout& layout) {
    glm::vec2 ext = layout.Extent();
    float s = layout.Scale();
    bool video = ad.Showing() == AdOverlay::Kind::Rewarded;
    batch_.Solid(Px(layout, {0, 0, ext.x, ext.y}), video ? glm::vec4(0.04f, 0.09f, 0.07f, 0.97f) : glm::vec4(0.05f, 0.06f, 0.11f, 0.97f));
    glm::vec4 card = AdOverlay::CardRect(ext);
    batch_.RoundRect(Px(layout, card), 36 * s, {0.97f, 0.97f, 1.0f, 1});
    glm::vec4 logo{ext.x / 2 - 110, card.y + 230, 220, 220};
    batch_.Icon(Px(layout, logo), IconUv(video ? "play" : "logo"), {1, 1, 1, 1});
    if (video) {
        float t = std::min(1.0f, ad.Elapsed() / AdOverlay::kRewardedSeconds);
        glm::vec4 bar{card.x + 120, card.y + 70, card.z - 240, 34};
        batch_.RoundRect(Px(layout, bar), 17 * s, {0.85f, 0.86f, 0.9f, 1});
        batch_.RoundRect(Px(layout, {bar.x, bar.y, std::max(34.0f, bar.z * t), bar.w}), 17 * s, {0.15f, 0.7f, 0.35f, 1});
    }
    glm::vec4 close = AdOverlay::CloseButtonRect(ext);
    // Scaled without adding an origin, so this needs a layout that starts at the window's corner.
    // Draw passes one made from the whole window.
    glm::vec2 c{(close.x + close.z / 2) * s, (close.y + close.w / 2) * s};
    float radius = close.z / 2 * s;
    if (ad.CanClose()) {
        batch_.Circle(c, radius, ad.closePressed ? glm::vec4(0.75f, 0.75f, 0.8f, 1) : glm::vec4(1, 1, 1, 1));
        batch_.Circle(c, radius, {0.2f, 0.2f, 0.3f, 1}, 4 * s);
    } else {
        batch_.Circle(c, radius, {0.4f, 0.4f, 0.45f, 0.9f});
    }
    for (const auto& line : ad.Lines(ext)) DrawText(line.text, line.rect, line.size, "center", line.color, line.bold, layout);
}

// Paints back to front: the draw list with the world marks, the hit's flash, the banner, the ad,
// then the statistics over everything. The size is kept in pixels_ because DrawObject needs it to
// restart the batch after a stand.
void UiRenderer::Draw(platform::Engine& e, glm::ivec2 pixels, const SceneRenderer::View& view, const Overlays& ov) {
    pixels_ = pixels;
    batch_.Begin(pixels, fontTexture_, iconTexture_);
    glm::vec2 window(pixels);
    float shake = view.hurt * view.hurt, t = float(e.clock.UnscaledTime());
    // Squaring makes the shake die down faster than the flash: at a hurt of 0.5 it reaches at most
    // 3.5 units across and 1.5 up.
    jolt_ = shake > 0.0f ? glm::vec2(std::sin(t * 70.0f) * 14.0f, std::cos(t * 53.0f) * 6.0f) * shake : glm::vec2(0.0f);
    // The minimap and the statistics keep to the screens' area; the banner sits at the top of the device's
    // safe area; an interstitial or a video covers the whole window.
    CanvasLayout screen = CanvasLayout::ForScreens(e, window);
    // Set once a dim step has had the marks drawn beneath it. Without such a step they are drawn
    // after the loop, over the screens.
    bool worldMarks = false;
    auto drawWorldMarks = [&] {
        if (ov.minimap && view.valid) DrawMinimap(e, view, screen);
        if (view.valid) DrawObjectiveArrows(e, view, screen);
        worldMarks = true;
    };
    const platform::Canvas* laidOut = nullptr;
    CanvasLayout layout;
    for (const UiDrawList::Step& step : UiDrawList::Build(e)) {
        if (step.kind == UiDrawList::Step::Kind::Dim) {
            // The minimap and the arrows lie under a popup too.
            drawWorldMarks();
            CanvasLayout whole{window};
            batch_.Solid(Px(whole, {0, 0, whole.Extent().x, whole.Extent().y}), UiDrawList::kDim);
            continue;
        }
        // Steps that follow each other on one canvas share its layout. The null start makes the
        // first object's step work one out.
        if (step.canvas != laidOut) {
            layout = CanvasLayout::ForScreens(e, window, step.canvas->referenceSize);
            laidOut = step.canvas;
        }
        DrawObject(*step.object, layout, step.texts);
    }
    if (!worldMarks) drawWorldMarks();
    if (view.hurt > 0.0f) {
        // The hero was struck: the window's edge flashes red, strongest at the rim.
        CanvasLayout edge{window};
        glm::vec2 ext = edge.Extent();
        const int bands = 10;
        const float depth = 120.0f;
        for (int i = 0; i < bands; ++i) {
            float d = depth * float(i) / bands, w = depth / bands;
            // The fade is squared: at a hurt of 1 the outermost band has an alpha of 0.5 and the
            // sixth 0.125.
            float a = 0.5f * view.hurt * (1.0f - float(i) / bands) * (1.0f - float(i) / bands);
            glm::vec4 red{0.9f, 0.05f, 0.05f, a};
            batch_.Solid(Px(edge, {d, d, w, ext.y - 2 * d}), red);
            batch_.Solid(Px(edge, {ext.x - d - w, d, w, ext.y - 2 * d}), red);
            // The level strips stop short of the upright ones, so a band's corners are not blended
            // twice and do not show darker.
            batch_.Solid(Px(edge, {d + w, d, ext.x - 2 * d - 2 * w, w}), red);
            batch_.Solid(Px(edge, {d + w, ext.y - d - w, ext.x - 2 * d - 2 * w, w}), red);
        }
    }
    glm::vec4 b = CanvasLayout::BannerRect(e, window);
    if (ov.banner && b.w > 0) {
        CanvasLayout device = CanvasLayout::ForDevice(e, window);
        float s = device.Scale();
        batch_.Solid(Px(device, b), {0.98f, 0.98f, 0.96f, 1});
        batch_.Solid(Px(device, {b.x, b.y, b.z, 3}), {0.75f, 0.75f, 0.75f, 1});
        glm::vec4 badge{b.x + 30, b.y + 30, 70, 50};
        batch_.RoundRect(Px(device, badge), 8 * s, {1.0f, 0.8f, 0.1f, 1});
        DrawText("Ad", badge, 32, "center", {0.1f, 0.1f, 0.1f, 1}, true, device);
        DrawText("Streak Test Ads - play more games from the publisher", {b.x + 130, b.y, b.z - 160, b.w}, 38, "left",
                 {0.2f, 0.2f, 0.25f, 1}, false, device);
    }
    CanvasLayout whole{window};
    float s = screen.Scale();
    if (ov.ad && ov.ad->Showing() != AdOverlay::Kind::None) DrawAd(*ov.ad, whole);
    if (!ov.stats.empty()) {
        // The measured width goes back to canvas units, plus the 20 units of padding on each side
        // that the text's rectangle takes off again. The size of 26 must match the one given to
        // DrawText.
        float w = font_.Loaded() ? font_.Measure(ov.stats, 26 * s, false) / s + 40 : 600;
        glm::vec4 r{10, screen.Extent().y - 60, w, 50};
        batch_.RoundRect(Px(screen, r), 10 * s, {0, 0, 0, 0.65f});
        DrawText(ov.stats, {r.x + 20, r.y, r.z - 40, r.w}, 26, "left", {0.6f, 1.0f, 0.6f, 1}, false, screen);
    }
    // Has to come before the sweep: the gathered quads refer to pictures by GL name, and these
    // must still exist when the batch is painted.
    batch_.End();
    // Pictures whose textures are gone lose their GL copies.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace frontend
