/*
 * Describes VPLContacts' class methods to the runtime: each one's arguments, the blocks it takes,
 * what each block receives and the name it is displayed with. The block argument lists here match
 * what VPLContacts passes to its blocks: a bool NSNumber, a contact list, a count, or a path with
 * a count.
 */
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "VXFPlugins/Methods/PluginMethodArguments.h"

namespace {

using A = VXMethodArgument;
using PluginMethodArguments::listOf;

/// A block argument named like its interface.
Ref<VXMethodArgument> block(const std::string& name, VXFunctionInterface::Arguments inputs = {}) {
  return PluginMethodArguments::block(name, name, std::move(inputs));
}

}  // namespace

void VPLContacts::declareRuntimeFace(VXClassDeclaration<VPLContacts>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using C = VPLContacts;
  d.method("init", &C::selfRef);
  // The two status checks take no arguments and are listed with a named result ("granted",
  // "requested").
  d.classMethod("isAccessGranted", &C::isAccessGranted).listed("method_isAccessGranted", {}, "granted");
  d.classMethod("requestAccess:", &C::requestAccess)
      .described("method_requestAccess", {block("Completion Block", {A::notNullNSNumberClass("Access Granted")})})
      .displayed("Request Access To Contacts");
  d.classMethod("hasRequestedAccess", &C::hasRequestedAccess).listed("method_hasRequestedAccess", {}, "requested");
  // One block per outcome of fetchContacts: the success block gets the contacts, while the error
  // and no-authorization blocks get nothing.
  d.classMethod("fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:", &C::fetchContacts)
      .described("method_fetchContacts", {block("Success Block", {listOf(CNContact::staticClass(), true, "contacts")}),
                                          block("Error Block"), block("No Authorization Block")})
      .displayed("Fetch Contacts");
  d.classMethod("getAllContactsCountWithSuccessBlock:", &C::getAllContactsCount)
      .described("method_getAllContactsCount",
                 {block("Success Block", {A::notNullClass(NSNumber::staticClass(), "count")})})
      .displayed("Fetch Contacts");
  // The name argument comes first. The success block gets the stored file's path and the number of
  // contacts written.
  d.classMethod("getAllContactsInCSVWithCustomCsvName:successBlock:errorBlock:noAuthorizationBlock:",
                &C::getAllContactsInCSV)
      .described("method_getAllContactsInCSV",
                 {A::notNullNSStringClass("csv name"),
                  block("Success Block", {A::notNullClass(NSString::staticClass(), "csv path"),
                                          A::notNullNSNumberClass("count contacts")}),
                  block("Error Block"), block("No Authorization Block")})
      .displayed("Fetch Contacts");
}
