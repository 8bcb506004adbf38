/*
 * Turns the UI entity trees into a draw list each frame and hands it to the painter. `draw` closes
 * tapped interstitials, lets `build` produce the list in the input's screen size, and paints it.
 * `buildOnce` works in two passes: the first gathers sorted canvas layers, control tints and caret
 * states in a `Walk`, the second (`drawLayer`) emits quads from them, and ads go on top. Text
 * layouts are cached per `Text` across frames and hold only while the font atlas has not been
 * reset.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdHolder.h"
#include "platform/services/AdScreen.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTextLayout.h"

namespace sanctuary {

namespace {

// Alpha is multiplied too, so a tint at half alpha also halves the graphic's opacity.
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// "RRGGBB" as a colour; white for anything else.
Color hexColor(const std::string& hex) {
    // The check comes before `std::stoul`, which would throw on text that is no number. The cast
    // is needed because `std::isxdigit` is undefined for negative `char` values.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return Color::white();
    const unsigned long v = std::stoul(hex, nullptr, 16);
    // "FF8000" gives red 1, green 128/255 (about 0.5) and blue 0, opaque.
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Position of an entity in scene order: scene, then child indices from the root.
std::vector<int> orderKey(const Entity& entity, const std::vector<Scene*>& scenes) {
    // Indices are collected from the entity upwards and then reversed, so comparing two keys
    // compares the scene first and the deepest index last. Sibling 1 below root 0 of the first
    // scene gets {0, 0, 1}. A parent's key is a prefix of its descendants' keys and so sorts
    // before them; a scene not in the list sorts last.
    std::vector<int> key;
    const Entity* e = &entity;
    for (; e->parent(); e = e->parent()) key.push_back(e->siblingIndex());
    key.push_back(e->siblingIndex());
    key.push_back(static_cast<int>(std::find(scenes.begin(), scenes.end(), e->scene()) - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

// The nearest active, enabled Selectable on `e` or above it.
const Selectable* selectableAbove(const Entity* e) {
    // The innermost control wins, so a hit on a label inside a button finds the button. Disabled
    // controls are passed over and the search goes on above them.
    for (; e; e = e->parent())
        for (auto& c : e->components())
            if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && c->alive() && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// A caret blinks: shown for the first half of every second.
constexpr double caretPeriod = 1.0;

}  // namespace

// One frame's walk over the scene: the canvases' draw layers and the controls' states.
struct UiRenderer::Walk {
    // A canvas that is sorted on its own. `order` decides first and `key` breaks ties; `clip` is
    // in screen pixels and applies to the whole layer.
    struct Layer {
        int order = 0;
        std::vector<int> key;
        const Entity* root = nullptr;
        RectLayout layout;
        Rect clip;
    };
    std::vector<Layer> layers;
    // Keyed by the tinted graphic, which need not be on the control's own entity; this is why the
    // first pass must be complete before anything is drawn. If two controls share a target, the
    // one visited last sets the tint.
    std::unordered_map<const Graphic*, Color> tints;
    // The text components of input fields, and whether their caret shows now.
    std::unordered_map<const Text*, bool> fieldTexts;
};

// A finished layout together with the inputs it was built from; `layoutText` reuses it only while
// they are all unchanged.
struct UiRenderer::CachedText {
    std::string text;
    Rect rect;
    UiTextStyle style;
    int atlasResets = 0;
    unsigned usedInFrame = 0;
    UiTextLayout layout;
};

// Returns a reference into `texts_`, valid until that entry is rebuilt or erased, so callers
// should use it at once and not keep it.
const UiTextLayout& UiRenderer::layoutText(const Text& owner, const std::string& shown, const Rect& rect,
                                           const UiTextStyle& style) {
    CachedText& cached = texts_[&owner];
    // Marked before the early return: `build` erases entries not marked in the current frame, and
    // a reused layout has to survive that.
    cached.usedInFrame = frame_;
    // The glyphs' atlas places hold until the atlas starts over.
    if (cached.layout.pixelSize != 0 && cached.text == shown && cached.rect == rect && cached.style == style &&
        cached.atlasResets == font_->resetCount())
        return cached.layout;
    cached.text = shown;
    cached.rect = rect;
    cached.style = style;
    cached.layout = UiTextLayout::build(*font_, shown, rect, style);
    cached.atlasResets = font_->resetCount();
    return cached.layout;
}

UiRenderer::UiRenderer(Runtime& runtime, const std::string& fontFile)
    : runtime_(runtime),
      scenes_(runtime.service<SceneManager>()),
      input_(runtime.service<Input>()),
      events_(runtime.service<EventSystem>()),
      painter_(std::make_unique<UiPainter>(runtime.log())) {
    // An explicit file wins over the search, which is then not run at all.
    const std::string file = !fontFile.empty() ? fontFile
                                               : findFont(runtime.settings().get("uiFont"),
                                                          runtime.runtimeOptions().assetsDirectory);
    // This text remains the reported reason when the search yields no path, because `open` is not
    // called then. A missing font is not fatal: `font_` stays null and only the text is left out.
    std::string error = "no font file was found";
    if (!file.empty()) font_ = FontAtlas::open(file, error);
    if (!font_) runtime.log().error("Interface text is not drawn: {0} (set \"uiFont\" to a TrueType font file)", error);
}

// Defined in this file because destroying the cached texts needs the complete `CachedText` type.
UiRenderer::~UiRenderer() = default;

void UiRenderer::releaseGl() { painter_->release(); }

void UiRenderer::setRuntimeTexture(const Texture& texture, unsigned glName) {
    painter_->setRuntimeTexture(texture, glName);
}

void UiRenderer::draw(int widthPx, int heightPx) {
    // Taps are handled before the list is built, so the list reflects the ads' state after the
    // tap.
    closeTappedInterstitials();
    build(widthPx, heightPx);
    painter_->paint(list_, font_.get(), widthPx, heightPx);
}

std::string UiRenderer::findFont(const std::string& setting, const std::string& assetsRoot) {
    // Candidates go from specific to general: the setting, the font in the assets directory, then
    // the default paths.
    std::vector<std::string> candidates;
    if (!setting.empty()) candidates.push_back(setting);
    if (!assetsRoot.empty()) candidates.push_back(assetsRoot + "/fonts/DejaVuSans.ttf");
    for (std::string& path : FontAtlas::defaultFontPaths()) candidates.push_back(std::move(path));
    return FontAtlas::findFont(candidates);
}

const UiDrawList& UiRenderer::build(int widthPx, int heightPx) {
    // Canvases lay out on the screen size that input reports; a target of
    // another size (a high-density drawable) gets the same picture scaled.
    const Screen& screen = input_.screen();
    // Each dimension falls back to the target's size while input reports none, which also keeps
    // the divisions at the end from dividing by zero for a target with a real size.
    const int width = screen.width > 0 ? screen.width : widthPx;
    const int height = screen.height > 0 ? screen.height : heightPx;
    const int resets = font_ ? font_->resetCount() : 0;
    buildOnce(width, height);
    // A glyph atlas emptied half-way leaves the earlier glyphs pointing at nothing: build again.
    if (font_ && font_->resetCount() != resets) buildOnce(width, height);
    // Layouts of texts that were not drawn this frame are forgotten.
    std::erase_if(texts_, [&](const auto& entry) { return entry.second.usedInFrame != frame_; });
    // Advanced only after the purge, so a repeated build marks its texts with the same frame
    // number that the purge compares against.
    ++frame_;
    // With an 800x600 screen and a 1600x1200 target, the finished list is scaled by 2 on both
    // axes; layout, hit testing and ad placement all stay in screen units.
    if (width != widthPx || height != heightPx)
        list_.scale(static_cast<float>(widthPx) / static_cast<float>(width),
                    static_cast<float>(heightPx) / static_cast<float>(height));
    return list_;
}

void UiRenderer::buildOnce(int width, int height) {
    list_.clear();
    Walk walk;
    const std::vector<Scene*> scenes = scenes_.searchOrder();
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};

    // A held control shows pressed; the one under the mouse, while no button or
    // finger is down, highlighted.
    const Selectable* hovered = nullptr;
    if (!input_.getMouseButton(0) && input_.touchCount() == 0) {
        // Only the first hit counts: if it has no control on or above it, nothing is highlighted,
        // even when a button lies further down the list.
        std::vector<Graphic*> hits = events_.raycastAll(input_.mousePosition());
        if (!hits.empty()) hovered = selectableAbove(&hits.front()->entity());
    }
    // At 12.3 seconds the remainder is 0.3 and the caret shows; at 12.7 it is 0.7 and the caret is
    // off.
    const bool caretOn = std::fmod(runtime_.time().realtimeSinceStartup(), caretPeriod) < caretPeriod / 2;

    // First pass over the trees of the enabled root canvases: their layers
    // (nested canvases that sort on their own included) and the control states.
    struct Visit {
        const Entity* entity;
        bool hidden;  // below a disabled canvas
    };
    // Only enabled root canvases start the walk; nested ones are met on the way down.
    std::vector<Visit> stack;
    for (const Ref<Canvas>& ref : events_.canvases())
        if (const Canvas* canvas = ref.get(); canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
            stack.push_back({&canvas->entity(), false});
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const Entity* e = visit.entity;
        // Skipping here drops the whole subtree, since the children are pushed only at the end of
        // the loop body.
        if (!e->alive() || !e->activeInHierarchy()) continue;
        // Passed on to the children, so below a disabled canvas no layer, tint or caret state is
        // recorded, even for a nested canvas that is itself enabled.
        bool hidden = visit.hidden;
        if (const Canvas* canvas = e->getComponent<Canvas>(); canvas && !hidden) {
            if (!canvas->isActiveAndEnabled()) {
                hidden = true;
            } else if (canvas->isRootCanvas() || canvas->overrideSorting) {
                // The full layout is worked out from the top here because the walk carries none;
                // `drawLayer` then derives the children's layouts step by step from this one.
                walk.layers.push_back({canvas->sortingOrder, orderKey(*e, scenes), e, RectTransform::layoutOf(*e),
                                       screen});
                // A nested canvas keeps the clipping of the masks above it.
                for (const Entity* up = e->parent(); up && !canvas->isRootCanvas(); up = up->parent())
                    if (const RectMask* mask = up->getComponent<RectMask>(); mask && mask->isActiveAndEnabled())
                        walk.layers.back().clip = intersect(walk.layers.back().clip, RectTransform::layoutOf(*up).screenRect());
            }
        }
        for (auto& c : e->components()) {
            if (!c->alive()) continue;
            auto* control = dynamic_cast<const Selectable*>(c.get());
            if (!control || hidden) continue;
            const Graphic* target = control->targetGraphic.get();
            if (!target) target = e->getComponent<Graphic>();
            if (target) {
                // Tested from strongest to weakest: a control that stops being interactable while
                // it is held shows as disabled, not pressed.
                Color tint = control->normalColor;
                if (!control->isInteractable())
                    tint = control->disabledColor;
                else if (events_.isPressed(*control))
                    tint = control->pressedColor;
                else if (hovered == control)
                    tint = control->highlightedColor;
                walk.tints[target] = tint;
            }
            // An entry marks the text as a field's even when its value is false, which `drawLayer`
            // relies on to choose the role. The "or" lets a text shared by several fields show the
            // caret when one of them is focused.
            if (auto* field = dynamic_cast<const InputField*>(control))
                if (const Text* text = field->textComponent.get())
                    walk.fieldTexts[text] = walk.fieldTexts[text] || (field->isFocused() && caretOn);
        }
        // Pushed in reverse so that the first child is popped, and therefore visited, first.
        for (int i = e->childCount(); i-- > 0;) stack.push_back({&e->child(i), hidden});
    }

    // Lower sorting orders are drawn first and so end up underneath. Equal orders follow the
    // hierarchy: key {0, 0, 2} comes before {0, 1}.
    std::stable_sort(walk.layers.begin(), walk.layers.end(), [](const Walk::Layer& a, const Walk::Layer& b) {
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    // Runs after the sort and in list order, so each layer covers the ones before it; the ads
    // follow last to lie above every canvas.
    for (size_t i = 0; i < walk.layers.size(); ++i) drawLayer(walk, i);
    drawAds(width, height);
}

// Walks one layer depth first with its own stack. An entity's graphics are added before its
// children are visited, so children cover their parent. Each item carries the layout and clip it
// inherited, which saves climbing back to the canvas for every element.
void UiRenderer::drawLayer(const Walk& walk, size_t index) {
    const Walk::Layer& layer = walk.layers[index];
    struct Item {
        const Entity* entity;
        RectLayout layout;
        Rect clip;
    };
    std::vector<Item> items{{layer.root, layer.layout, layer.clip}};
    while (!items.empty()) {
        const Item item = items.back();
        items.pop_back();
        const Entity* e = item.entity;
        for (auto& c : e->components()) {
            if (!c->alive()) continue;
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            Color color = g->color;
            // The tint multiplies the graphic's own colour in a local copy; the component itself
            // is not changed.
            if (auto it = walk.tints.find(g); it != walk.tints.end()) color = color * it->second;
            TextRole role = TextRole::Label;
            // The cast gives null for graphics that are not texts, and the first pass stores only
            // non-null texts, so the lookup then finds nothing and the role stays `Label`.
            if (auto it = walk.fieldTexts.find(dynamic_cast<const Text*>(g)); it != walk.fieldTexts.end())
                role = it->second ? TextRole::FieldWithCaret : TextRole::Field;
            drawGraphic(*g, color, item.layout, item.clip, role);
        }
        // The mask narrows the clip for the children only; the graphics on the mask's own entity
        // were added above with the inherited clip.
        Rect clip = item.clip;
        if (const RectMask* mask = e->getComponent<RectMask>(); mask && mask->isActiveAndEnabled())
            clip = intersect(clip, item.layout.screenRect());
        // Children in reverse onto the stack: the first child's subtree is drawn first.
        for (int i = e->childCount(); i-- > 0;) {
            // Layers of their own must be left out here, otherwise their trees would be drawn
            // twice: once with this layer and once in their own sorted place.
            const Entity& child = e->child(i);
            if (!child.alive() || !child.activeInHierarchy()) continue;
            // Disabled canvases hide their trees; sorted ones are layers of their own.
            if (const Canvas* canvas = child.getComponent<Canvas>();
                canvas && (!canvas->isActiveAndEnabled() || canvas->overrideSorting))
                continue;
            items.push_back({&child, RectTransform::layoutIn(child, item.layout), clip});
        }
    }
}

// Adds the quads for one graphic, in screen pixels. Plain coloured quads use texture index 0 and
// glyphs use 1; pictures and runtime textures use the index that `out.texture` returns. `&g` is
// passed along as each quad's owner.
void UiRenderer::drawGraphic(const Graphic& g, Color color, const RectLayout& layout, const Rect& clip, TextRole role) {
    UiDrawList& out = list_;
    const Rect rect = layout.screenRect();
    if (auto* image = dynamic_cast<const Image*>(&g)) {
        const Sprite* sprite = image->sprite.get();
        if (!sprite || sprite->file.empty()) {
            // Without a sprite file the image is a flat rectangle in its colour.
            out.add({rect, 0, 0, 1, 1, color, 0, &g}, clip);
            return;
        }
        const int tex = out.texture({UiTextureSource::Kind::Picture, sprite->file, nullptr});
        const SpriteBorder& b = sprite->border;
        // The size test also protects the divisions by width and height further down; such a
        // sprite is stretched whole over the rectangle.
        if (b.empty() || sprite->width <= 0 || sprite->height <= 0) {
            out.add({rect, 0, 0, 1, 1, color, tex, &g}, clip);
            return;
        }
        // Sliced: the edges keep their size (one sprite pixel per canvas unit) and
        // shrink together only where the rectangle is too small for them.
        float l = b.left * layout.scale.x, r = b.right * layout.scale.x;
        float bo = b.bottom * layout.scale.y, t = b.top * layout.scale.y;
        // Borders of 20 + 20 in a rectangle 30 wide are scaled by 0.75 to 15 each, which leaves a
        // middle column of width 0 instead of overlapping edges.
        if (l + r > rect.width) {
            const float k = rect.width / (l + r);
            l *= k;
            r *= k;
        }
        if (bo + t > rect.height) {
            const float k = rect.height / (bo + t);
            bo *= k;
            t *= k;
        }
        // Texture coordinates are fractions of the sprite's full size: a left border of 16 in a
        // sprite 64 wide ends at u = 0.25, whatever size it has on screen.
        const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
        const float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
        const float ys[4] = {rect.yMax(), rect.yMax() - t, rect.y + bo, rect.y};  // top down
        const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
        const float vs[4] = {0, b.top / h, 1 - b.bottom / h, 1};
        // Nine quads, row by row from the top. `ys` falls as the row grows, so the lower edge is
        // `ys[row + 1]` and the height `ys[row] - ys[row + 1]` is not negative.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                out.add({{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]}, us[col], vs[row],
                         us[col + 1], vs[row + 1], color, tex, &g},
                        clip);
    } else if (auto* raw = dynamic_cast<const RawImage*>(&g)) {
        // Without a texture the index is 0, which gives a flat rectangle in the graphic's colour.
        const int tex = raw->texture ? out.texture({UiTextureSource::Kind::Runtime, {}, raw->texture.get()}) : 0;
        out.add({rect, 0, 0, 1, 1, color, tex, &g}, clip);
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
        if (!font_) return;
        UiTextStyle style;
        // Font sizes are in canvas units and become whole pixels here: 14 at scale 1.5 gives 21.
        // The minimum of 1 keeps a tiny scale from asking for size 0.
        style.pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * layout.scale.y)));
        style.alignment = text->alignment;
        // A field's text is one line that never wraps.
        const bool field = role != TextRole::Label;
        style.wrap = text->wrap && !field;
        style.lineSpacing = text->lineSpacing;
        style.bestFit = text->bestFit;
        // The best-fit limits are converted in the same way, so the search runs in the pixels of
        // the rectangle it has to fit.
        style.minSize = std::max(1, static_cast<int>(std::lround(text->minSize * layout.scale.y)));
        style.maxSize = std::max(1, static_cast<int>(std::lround(text->maxSize * layout.scale.y)));
        const UiTextLayout& laid = layoutText(*text, text->text, rect, style);
        // The caret grows with the canvas scale but stays at least one pixel wide: 2 pixels at
        // scale 1, 1 pixel at scale 0.3.
        const float caretWidth = std::max(1.0f, std::round(layout.scale.y * 1.5f));
        // A field's text longer than the field scrolls so its end (where typing
        // goes on) stays in view, and is cut to the field.
        float shift = 0;
        Rect cut = clip;
        if (field) {
            cut = intersect(clip, rect);
            const float end = laid.caret.x + caretWidth;
            // Negative, moving the text left: with the field's right edge at 300 and the caret
            // ending at 340, the shift is -40. Text that fits together with its caret is left
            // where its alignment put it.
            if (laid.width + caretWidth > rect.width && end > rect.xMax()) shift = rect.xMax() - end;
        }
        for (const UiPlacedGlyph& glyph : laid.glyphs) {
            // The glyph is copied before it is shifted because `laid` belongs to the cache and is
            // used again in later frames.
            Rect at = glyph.screen;
            at.x += shift;
            out.add({at, glyph.atlas.x, glyph.atlas.y, glyph.atlas.xMax(), glyph.atlas.yMax(), color, 1, &g}, cut);
        }
        // Uses the same shift and cut as the glyphs, so it stays attached to the text's end.
        // Having no glyph of its own, it is drawn as a plain quad in the text's colour.
        if (role == TextRole::FieldWithCaret)
            out.add({{laid.caret.x + shift, laid.caret.y, caretWidth, laid.caretHeight}, 0, 0, 1, 1, color, 0, &g}, cut);
    }
}

// Text for the ads, which have no `Text` component to key the cache with, so the layout is built
// anew on each call. Glyphs are clipped to `rect`.
void UiRenderer::drawText(const std::string& text, Rect rect, int pixelSize, TextAnchor alignment, Color color,
                          const void* owner) {
    if (!font_ || text.empty()) return;
    UiTextStyle style;
    style.pixelSize = std::max(1, pixelSize);
    style.alignment = alignment;
    const UiTextLayout laid = UiTextLayout::build(*font_, text, rect, style);
    for (const UiPlacedGlyph& glyph : laid.glyphs)
        list_.add({glyph.screen, glyph.atlas.x, glyph.atlas.y, glyph.atlas.xMax(), glyph.atlas.yMax(), color, 1, owner},
                  rect);
}

bool UiRenderer::closeTappedInterstitials() {
    // Pointer positions are in the screen's pixels, where the mark was laid out.
    const Rect close = interstitialCloseRect(input_.screen().width, input_.screen().height);
    // Mouse releases and ended touches are both checked, so either kind of pointer can close an
    // ad.
    bool tapped = input_.getMouseButtonUp(0) && close.contains(input_.mousePosition());
    for (const Touch& t : input_.touches())
        if (t.phase == TouchPhase::Ended && close.contains(t.position)) tapped = true;
    if (!tapped) return false;
    bool closed = false;
    if (const AdScreen* screenAds = runtime_.findService<AdScreen>())
        for (const AdHolder* holder : screenAds->holders())
            for (auto& ad : holder->heldAds())
                if (auto* interstitial = dynamic_cast<InterstitialAd*>(ad.get()); interstitial && interstitial->isShowing()) {
                    // The loops go on after the first match: the close mark has one place for all
                    // interstitials, so a single tap closes each one that is showing.
                    interstitial->close();
                    closed = true;
                }
    // True only when an ad was really closed, not for a tap on that corner with no interstitial
    // showing.
    return closed;
}

// The top-right corner, as y runs upwards. It serves both drawing and tap testing, so the two
// cannot drift apart. For 1080x1920 the side is 86 and the margin 34, which puts the square at
// (960, 1800).
Rect UiRenderer::interstitialCloseRect(int width, int height) {
    const float side = std::max(32.0f, std::round(std::min(width, height) * 0.08f));
    const float margin = std::round(side * 0.4f);
    return {width - margin - side, height - margin - side, side, side};
}

void UiRenderer::drawAds(int width, int height) {
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Density-independent pixels: 160 per inch.
    const float dp = std::max(0.5f, input_.screen().dpi / 160.0f);
    // The shared pointers are copied once and walked twice, so the ads stay alive while they are
    // drawn and both loops see the same set.
    std::vector<std::shared_ptr<LoadableAd>> ads;
    if (const AdScreen* screenAds = runtime_.findService<AdScreen>())
        for (const AdHolder* holder : screenAds->holders())
            for (auto& ad : holder->heldAds())
                if (ad) ads.push_back(ad);
    // Banners first: a showing interstitial covers them too.
    for (auto& ad : ads) {
        auto* banner = dynamic_cast<const BannerView*>(ad.get());
        if (!banner || !banner->isShowing()) continue;
        auto creative = banner->creative();
        if (!creative) continue;
        // A banner of 320x50 at 320 dpi (dp = 2) becomes 640x100 pixels, limited to the screen's
        // size.
        const float w = std::min(screen.width, banner->size().width * dp);
        const float h = std::min(screen.height, banner->size().height * dp);
        // Centred across the screen and rounded to a whole pixel.
        const float x = std::round((screen.width - w) / 2);
        const float y = banner->position() == AdPosition::Top ? screen.height - h : 0;
        const Rect rect{x, y, w, h};
        list_.add({rect, 0, 0, 1, 1, hexColor(creative->backgroundColor), 0, banner}, screen);
        const Color ink = hexColor(creative->textColor);
        // A tenth of the banner's height on each side: a height of 100 leaves 80 for the text.
        const float pad = std::round(h * 0.1f);
        const Rect inner{rect.x + pad, rect.y + pad, rect.width - 2 * pad, rect.height - 2 * pad};
        if (creative->body.empty()) {
            drawText(creative->headline, inner, static_cast<int>(h * 0.4f), TextAnchor::MiddleCenter, ink, banner);
        } else {
            // The headline takes the half with the larger y, which is the upper one.
            const Rect upper{inner.x, inner.y + inner.height / 2, inner.width, inner.height / 2};
            const Rect lower{inner.x, inner.y, inner.width, inner.height / 2};
            drawText(creative->headline, upper, static_cast<int>(h * 0.32f), TextAnchor::MiddleCenter, ink, banner);
            drawText(creative->body, lower, static_cast<int>(h * 0.24f), TextAnchor::MiddleCenter, ink, banner);
        }
    }
    for (auto& ad : ads) {
        auto* interstitial = dynamic_cast<const InterstitialAd*>(ad.get());
        if (!interstitial || !interstitial->isShowing()) continue;
        auto creative = interstitial->creative();
        if (!creative) continue;
        // The background fills the whole screen and is added before the texts and the close mark,
        // so they lie on top of it.
        list_.add({screen, 0, 0, 1, 1, hexColor(creative->backgroundColor), 0, interstitial}, screen);
        const Color ink = hexColor(creative->textColor);
        // Text sizes follow the shorter side, so they are the same in portrait and landscape.
        const float unit = std::min(screen.width, screen.height);
        const float pad = std::round(unit * 0.08f);
        // The headline is anchored to the bottom of its box and the body to the top of its own, so
        // they meet near mid-screen with a gap of 2% of the height, however many lines each has.
        const Rect upper{pad, screen.height * 0.5f, screen.width - 2 * pad, screen.height * 0.3f};
        const Rect lower{pad, screen.height * 0.2f, screen.width - 2 * pad, screen.height * 0.28f};
        drawText(creative->headline, upper, static_cast<int>(unit * 0.08f), TextAnchor::LowerCenter, ink, interstitial);
        drawText(creative->body, lower, static_cast<int>(unit * 0.045f), TextAnchor::UpperCenter, ink, interstitial);
        // The close mark: a multiplication sign on a dark square.
        const Rect close = interstitialCloseRect(width, height);
        // Added separately from the mark, so the dark square still shows where to tap when there
        // is no font and `drawText` adds nothing.
        list_.add({close, 0, 0, 1, 1, Color(0, 0, 0, 0.35f), 0, interstitial}, screen);
        drawText("\xC3\x97", close, static_cast<int>(close.height * 0.8f), TextAnchor::MiddleCenter, Color::white(),
                 interstitial);
    }
}

}  // namespace sanctuary
