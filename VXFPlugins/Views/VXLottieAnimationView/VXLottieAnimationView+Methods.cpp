/*
 * Declares how the runtime reaches the animation view: a url property, builders for the URL as
 * absolute text, playback, loop mode, repeat count and speed, and constant getters that answer
 * each loop mode's archive text. The archive code looks builders up by the names given here, so
 * "method_getURL", "method_setURL" and the loop-mode, repeat-count and speed builder names must
 * keep matching it.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"

void VXLottieAnimationView::declareRuntimeFace(VXClassDeclaration<VXLottieAnimationView>& d) {
  using L = VXLottieAnimationView;
  using A = VXMethodArgument;
  using Kind = VectorAnimationLoopMode::Kind;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.property("url", &L::url, &L::setUrl);

  // Each constant getter ignores the view and answers archivableValue for its kind with a count of
  // 0, so the text it gives is one that setLoopMode maps back to that kind.
  const auto constant = [&d](const char* selector, Kind kind, const char* builder, const char* display) {
    d.method(selector,
             [kind](L*) {
               return std::string(archivableValue({kind, 0}));
             })
        .described(builder, {}, A::notNullNSStringClass())
        .displayed(display);
  };

  // The described methods: the view's, then the animation view's.
  d.listsSuperclassEntriesFirst();
  // The URL builders take and give absolute text rather than an NSURL, so the archive stores the
  // URL as a string.
  d.method("getUrlAbsoluteString", &L::getUrlAbsoluteString)
      .described("method_getURL", {}, A::nullableNSString("URL"))
      .displayed("Get URL");
  d.method("setURLFromAbsoluteString:", &L::setURLFromAbsoluteString)
      .described("method_setURL", {A::nullableNSString("URL")})
      .displayed("Set URL");
  d.method("play", &L::play).listed("method_play");
  d.method("pause", &L::pause).listed("method_pause");
  d.method("stop", &L::stop).listed("method_stop");
  d.method("getLoopModeArchivableValue", &L::getLoopModeArchivableValue)
      .listed("method_getLoopModeArchivableValue")
      .displayed("Get Loop Mode");
  // The getter may answer none, for the modes that don't repeat. The setter takes only a non-null
  // number, because a missing count has nothing to set.
  d.method("getLoopModeRepeatTime", &L::getLoopModeRepeatTime)
      .described("method_getLoopModeRepeatTime", {}, A::nullableNSNumberClass())
      .displayed("Get Repeat Times");
  d.method("setLoopMode:", &L::setLoopMode).listed("method_setLoopModeArchivableValue").displayed("Set Loop Mode");
  d.method("setLoopModeRepeatTime:", &L::setLoopModeRepeatTime)
      .described("method_setLoopModeRepeatTime", {A::notNullNSNumberClass()})
      .displayed("Set Repeat Times");
  constant("getPlayOnceLoopMode", Kind::playOnce, "method_getPlayOnceLoopMode", "Get Play Once Loop Mode");
  constant("getRepeatBackwardsLoopMode", Kind::repeatBackwards, "method_getRepeatBackwardsLoopMode",
           "Get Repeat Backwards Loop Mode");
  constant("getRepeatLoopMode", Kind::repeat, "method_getRepeatLoopMode", "Get Repeat Loop Mode");
  constant("getAutoReverseLoopMode", Kind::autoReverse, "method_getAutoReverseLoopMode", "Get Auto Reverse Loop Mode");
  constant("getLoopLoopMode", Kind::loop, "method_getLoopLoopMode", "Get Loop Loop Mode");
  // Answered by their builders, listed by no class: the archive's speed and
  // the playing state.
  d.method("getAnimationSpeed", &L::getAnimationSpeed)
      .described("method_getAnimationSpeed", {}, A::notNullNSNumberClass())
      .unlisted();
  d.method("setAnimationSpeed:", &L::setAnimationSpeed)
      .described("method_setAnimationSpeed", {A::notNullNSNumberClass()})
      .unlisted();
  d.method("isAnimationPlaying", &L::isAnimationPlaying)
      .listed("method_isAnimationPlaying", {}, "Is Animation Playing")
      .unlisted();
}
