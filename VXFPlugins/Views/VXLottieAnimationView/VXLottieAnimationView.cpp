/*
 * Implements the animation view. A table maps each loop-mode kind to its archive text in both
 * directions, and the URL setter drives loading. The rest forwards loop mode, repeat count, speed
 * and playback to the player that animationView() returns. Only an animation loaded for the URL
 * still stored in url_ may reach the player; this is checked as each background load completes.
 * Without a URL, the library's default animation is shown, held on one frame.
 */
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"

#include <cmath>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/VectorAnimation/VectorAnimation.h"
#include "VXFPlugins/Resources/DefaultLottieAnimation.h"
#include "logging/Log.h"

namespace {

using Kind = VectorAnimationLoopMode::Kind;

// Both archivableValue and loopModeFromArchivableValue scan this table. A kind left out of it
// archives as "playOnce", and no text reads back as that kind.
constexpr std::pair<Kind, const char*> kArchivableValues[] = {
    {Kind::playOnce, "playOnce"},
    {Kind::loop, "loop"},
    {Kind::autoReverse, "autoReverse"},
    {Kind::repeat, "repeat"},
    {Kind::repeatBackwards, "repeatBackwards"},
};

bool repeats(const VectorAnimationLoopMode& mode) {
  return mode.kind == Kind::repeat || mode.kind == Kind::repeatBackwards;
}

}  // namespace

const char* VXLottieAnimationView::archivableValue(const VectorAnimationLoopMode& mode) {
  for (const auto& [kind, text] : kArchivableValues)
    if (kind == mode.kind) return text;
  return "playOnce";
}

std::optional<VectorAnimationLoopMode> VXLottieAnimationView::loopModeFromArchivableValue(std::string_view text) {
  for (const auto& [kind, value] : kArchivableValues)
    if (text == value) return VectorAnimationLoopMode{kind, 0};
  return std::nullopt;
}

// Clears the URL without calling setUrl, so nothing is loaded and no default animation is set
// here.
id VXLottieAnimationView::initWithFrame(const CGRect& frame) {
  url_ = nullptr;
  return VXView::initWithFrame(frame);
}

id VXLottieAnimationView::initWithView(const Ref<UIView>& view) {
  url_ = nullptr;
  return VXView::initWithView(view);
}

// Explicit instantiation that pairs with the extern template in the header, so the typed-view
// template is compiled here once.
template class VXTypedView<VXLottieAnimationView, VectorAnimationView, VXView, VXEmptyUIView::typed>;

void VXLottieAnimationView::setUrl(const Ref<NSURL>& url) {
  // The old URL is moved out first so loadAfterStoring can compare the new one with it.
  Ref<NSURL> previous = std::move(url_);
  url_ = url;
  loadAfterStoring(previous);
}

std::optional<std::string> VXLottieAnimationView::getUrlAbsoluteString() const {
  return url_ ? std::optional<std::string>(url_->absoluteString()) : std::nullopt;
}

void VXLottieAnimationView::setURLFromAbsoluteString(const std::optional<std::string>& text) {
  setUrl(text ? NSURL::URLWithString(*text) : nullptr);
}

void VXLottieAnimationView::loadAfterStoring(const Ref<NSURL>& previous) {
  if (!url_) return showDefaultAnimation();
  // Compared with isEqual, so a distinct but equal URL object also skips the reload.
  if (previous && previous->isEqual(url_.get())) return;
  WeakRef<VXLottieAnimationView> weakSelf = selfRef();
  // The callback captures the URL asked for and holds the view only weakly, so a view released
  // mid-load is not kept alive by the load.
  VectorAnimation::loadedFrom(url_, [weakSelf, url = url_](Ref<VectorAnimation> animation) {
    Ref<VXLottieAnimationView> me = weakSelf.lock();
    // A load overtaken by a later store of the URL is dropped: loads may
    // complete in any order.
    if (!me || !isEqualObjects(me->url_, url)) return;
    // A failed load is logged, and the null animation is still passed to the player.
    if (!animation) VXFLog::log()->error("No animation could be loaded from " + url->absoluteString());
    me->animationView()->setAnimation(std::move(animation));
    if (isCurrentApplicationRunning()) me->animationView()->play();
  });
}

void VXLottieAnimationView::showDefaultAnimation() {
  Ref<VectorAnimation> animation = VectorAnimation::animationWithJSON(std::string(DefaultLottieAnimation::json()),
                                                                      std::string(DefaultLottieAnimation::name));
  if (!animation) fatalError("The default animation of VXFPlugins cannot be read");
  Ref<VectorAnimationView> player = animationView();
  player->setAnimation(std::move(animation));
  // Start and end are the same frame in play-once mode, so the player stays on frame 160 rather
  // than running the animation.
  player->playFromFrame(kDefaultAnimationFrame, kDefaultAnimationFrame, {Kind::playOnce, 0});
}

std::string VXLottieAnimationView::getLoopModeArchivableValue() const {
  return archivableValue(animationView()->loopMode());
}

void VXLottieAnimationView::setLoopMode(const std::string& text) {
  animationView()->setLoopMode(loopModeFromArchivableValue(text).value_or(VectorAnimationLoopMode{}));
}

Ref<NSNumber> VXLottieAnimationView::getLoopModeRepeatTime() const {
  const VectorAnimationLoopMode& mode = animationView()->loopMode();
  return repeats(mode) ? NSNumber::numberWithFloat(mode.count) : nullptr;
}

void VXLottieAnimationView::setLoopModeRepeatTime(const Ref<NSNumber>& count) {
  if (!count) return;
  Ref<VectorAnimationView> player = animationView();
  VectorAnimationLoopMode mode = player->loopMode();
  if (!repeats(mode)) mode.kind = Kind::repeat;
  // Example: loop with count 3 becomes repeat 3, while repeatBackwards 2 with count 5 stays
  // repeatBackwards with count 5.
  mode.count = count->floatValue();
  player->setLoopMode(mode);
}

Ref<NSNumber> VXLottieAnimationView::getAnimationSpeed() const {
  return NSNumber::numberWithFloat(static_cast<float>(animationView()->animationSpeed()));
}

void VXLottieAnimationView::setAnimationSpeed(const Ref<NSNumber>& speed) {
  // isfinite drops NaN and the infinities before they reach the player.
  if (!speed || !std::isfinite(speed->floatValue())) return;
  animationView()->setAnimationSpeed(speed->floatValue());
}

bool VXLottieAnimationView::isAnimationPlaying() const { return animationView()->isAnimationPlaying(); }

void VXLottieAnimationView::play() { animationView()->play(); }

void VXLottieAnimationView::pause() { animationView()->pause(); }

void VXLottieAnimationView::stop() { animationView()->stop(); }
