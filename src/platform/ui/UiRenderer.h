#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiTextLayout.h"

namespace sanctuary {

class EventSystem;
class FontAtlas;
class Graphic;
class Input;
class Runtime;
class SceneManager;
class Text;
class UiPainter;
struct RectLayout;
struct Texture;

// Draws the interface over the 3D frame: every enabled root canvas of the
// loaded scenes in sorting order (ties in scene order; nested canvases with
// `overrideSorting` by their own order), each tree parent first, earlier
// siblings first; then the ads on screen (banners, then a showing interstitial
// over everything).
//
// Drawing is two steps: `build` turns the scenes into a UiDrawList on the CPU
// (layout, text shaping, masks, control states; no GL), and `draw` builds and
// paints it on the current GL 3.3 core context with alpha blending. Headless
// runs make no UiRenderer, so they never touch GL.
//
// Main thread only. GL objects are made on the first draw and released by
// `releaseGl` or the destructor, which need the same context current.
class UiRenderer {
public:
    // Reaches the scenes, input and UI events through `runtime`'s services. The
    // font is `fontFile` when given, else found by findFont; when it cannot be
    // opened, text is not drawn (one error in the log).
    explicit UiRenderer(Runtime& runtime, const std::string& fontFile = {});
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The font file to use: `setting` (the setting "uiFont") when it names a
    // file, else <assetsRoot>/fonts/DejaVuSans.ttf, else DejaVu Sans of the
    // system's fonts package; empty when none exists.
    static std::string findFont(const std::string& setting, const std::string& assetsRoot);

    // The frame's UI as quads for a `widthPx` x `heightPx` target. Canvases lay
    // out on the size the input's Screen reports; a target of another size gets
    // the picture scaled to it.
    const UiDrawList& build(int widthPx, int heightPx);
    // Takes a tap on a showing interstitial's close mark as its dismissal,
    // builds the frame's UI and paints it on the bound framebuffer.
    void draw(int widthPx, int heightPx);
    // Deletes the GL objects (program, buffers, textures); the next draw makes them again.
    void releaseGl();

    // Lets raw images showing `texture` draw the GL texture `glName` (a video's
    // frames, a render target); 0 forgets it. Until then such images draw black.
    void setRuntimeTexture(const Texture& texture, unsigned glName);

    // Where an interstitial's close mark is drawn on a `width` x `height` screen.
    static Rect interstitialCloseRect(int width, int height);
    // Closes the showing interstitials when a touch or the left mouse button was
    // released inside the close mark this frame; true when one was closed.
    bool closeTappedInterstitials();

    // The font in use, or nullptr when none could be opened.
    FontAtlas* font() const { return font_.get(); }

private:
    struct Walk;

    void buildOnce(int width, int height);
    void drawLayer(const Walk& walk, size_t index);
    // How a text is drawn: a label, or an input field's shown text (one line, cut
    // to the field, scrolled to its end), with or without the caret showing.
    enum class TextRole { Label, Field, FieldWithCaret };
    void drawGraphic(const Graphic& g, Color color, const RectLayout& layout, const Rect& clip, TextRole role);
    // Text in one style, cut to `rect`.
    void drawText(const std::string& text, Rect rect, int pixelSize, TextAnchor alignment, Color color,
                  const void* owner);
    // The ads of the runtime's AdScreen: banners, then a showing interstitial.
    void drawAds(int width, int height);

    // The last layout of a text, kept while its inputs stay the same: shaping
    // and line breaking run only when a text, its rectangle or style changed.
    struct CachedText;
    const UiTextLayout& layoutText(const Text& text, const std::string& shown, const Rect& rect, const UiTextStyle& style);

    Runtime& runtime_;
    SceneManager& scenes_;
    Input& input_;
    EventSystem& events_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<UiPainter> painter_;
    UiDrawList list_;
    std::unordered_map<const Text*, CachedText> texts_;
    unsigned frame_ = 0;
};

}  // namespace sanctuary
