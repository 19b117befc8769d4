/*
 * Lists the method entries a segue offers to the app description; onSegue builds each of them on
 * the VXSegue class from a selector, its argument descriptions and an optional result.
 */
#include "Models/Invocations/VXInvocation.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXVariable/VXVariable.h"
#include "Models/VXViewController/VXSegue.h"
#include "Models/VXViewController/VXViewController.h"

namespace {

using A = VXMethodArgument;

/// An entry on the segue itself.
Ref<VXMethod> onSegue(const char* selector, VXMethod::Arguments arguments = {}, Ref<A> result = nullptr) {
  return VXMethod::methodWithObjectClass(VXSegue::staticClass(), std::nullopt, selector, std::move(arguments),
                                         std::move(result));
}

// Every screen argument is a non-null VXViewController.
Ref<A> screen() { return A::notNullClassMethodArgument(VXViewController::staticClass()); }

}  // namespace

std::vector<Ref<VXMethod>> VXSegue::availableMethods() {
  // Only the two perform entries are listed here; the setter and getter entries are built on
  // request by their own functions.
  return {method_performSegueInViewController(),
          method_performSegueInViewControllerWithAfterInitInvocationsAndDestinationVcVariable()};
}

Ref<VXMethod> VXSegue::method_performSegueInViewController() { return onSegue("performSegueInViewController:", {screen()}); }

Ref<VXMethod> VXSegue::method_performSegueInViewControllerWithAfterInitInvocationsAndDestinationVcVariable() {
  // The invocations argument is an array whose elements are VXInvocation objects.
  auto invocations = std::make_shared<A>()->initWithArrayArgumentClass(VXInvocation::staticClass(), false);
  // Three arguments in selector order: the source screen, the invocations, then a non-null
  // variable.
  return onSegue("performSegueInViewController:withAfterInitInvocations:andDestinationVcVariable:",
                 {screen(), invocations, A::notNullClassMethodArgument(VXVariable::staticClass())});
}

Ref<VXMethod> VXSegue::method_setDestinationViewController() { return onSegue("setDestinationViewContoller:", {screen()}); }

Ref<VXMethod> VXSegue::method_setDestinationViewControllerUniqueId() {
  return onSegue("setDestinationViewControllerUniqueId:", {A::notNullNSStringClass()});
}

Ref<VXMethod> VXSegue::method_setPresentationStyle() { return onSegue("setPresentationStyle:", {A::notNullInt()}); }

Ref<VXMethod> VXSegue::method_setAnimated() { return onSegue("setAnimated:", {A::notNullBool()}); }

Ref<VXMethod> VXSegue::method_setInitNavigationController() {
  return onSegue("setInitNavigationController:", {A::notNullBool()});
}

Ref<VXMethod> VXSegue::method_getDestinationViewController() {
  // The getter takes no argument, and its result is a screen that may be none.
  return onSegue("getDestinataionViewController", {}, A::nullableClassMethodArgument(VXViewController::staticClass()));
}
