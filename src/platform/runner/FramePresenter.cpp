/*
 * Draws the frames of a Runtime through two renderers that share one GL context. A factory creates
 * the context first and builds the presenter only when that worked, so the drawing methods use
 * context_ without a null check. A frame is a draw() followed by a present(), and resize() changes
 * the size that the next draw() reads back from the context.
 */
#include "platform/runner/FramePresenter.h"

#include "platform/core/Runtime.h"
#include "platform/render/GlContext.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UiRenderer.h"

namespace sanctuary {

FramePresenter::FramePresenter(Runtime& runtime, std::unique_ptr<GlContext> context)
    : runtime_(runtime), context_(std::move(context)), scene_(std::make_unique<SceneRenderer>(runtime)) {
    ui_ = std::make_unique<UiRenderer>(runtime);
}

FramePresenter::~FramePresenter() {
    // GL objects go while their context is still current.
    if (context_) context_->makeCurrent();
    ui_.reset();
    scene_.reset();
    context_.reset();
}

std::unique_ptr<FramePresenter> FramePresenter::forWindow(Runtime& runtime, void* sdlWindow, bool vsync, std::string* error) {
    auto context = GlContext::createForWindow(sdlWindow, vsync, error);
    if (!context) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FramePresenter>(new FramePresenter(runtime, std::move(context)));
}

std::unique_ptr<FramePresenter> FramePresenter::offscreen(Runtime& runtime, int width, int height, std::string* error) {
    auto context = GlContext::createOffscreen(width, height, error);
    if (!context) return nullptr;
    return std::unique_ptr<FramePresenter>(new FramePresenter(runtime, std::move(context)));
}

void FramePresenter::draw() {
    context_->bindDrawTarget();
    scene_->draw(context_->width(), context_->height());
    ui_->draw(context_->width(), context_->height());
}

void FramePresenter::present() { context_->present(); }

void FramePresenter::resize(int width, int height) { context_->resize(width, height); }

bool FramePresenter::screenshot(const std::string& path, std::string* error) {
    // Draws afresh, so the pixels read show the state at this call and not an earlier frame.
    draw();
    return GlContext::writePng(path, context_->readPixels(), error);
}

}  // namespace sanctuary
