/*
 * Runs the host's `backend call NAME [JSON]`: reads the optional JSON data, finds the current
 * application's backend app and calls the named callable function. Setup failures throw before the
 * call starts; after that run returns, and the answer is printed later from the completion.
 */
#include "VXFBackend/Host/BackendCallHostCommand.h"

#include <stdexcept>
#include <string>

#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace BackendCallHostCommand {

void run(const HeadlessHostCommand& command, std::ostream& out) {
  const auto& args = command.arguments;
  // args[0] is the verb, so NAME is args[1], and the JSON is all the text after it, which lets
  // JSON containing spaces span several words.
  if (args.size() < 2) throw std::runtime_error("usage: backend call NAME [JSON]");
  const std::string& name = args[1];
  id data;
  if (args.size() > 2) {
    const std::string json = command.restAfter(2);
    Ref<NSError> error;
    // Fragments are allowed, so a bare value such as 42 or "x" is valid data, not only an object
    // or array.
    data = NSJSONSerialization::JSONObjectWithData(json, NSJSONSerialization::ReadingFragmentsAllowed, &error);
    // The command is named before this message: the data is not repeated.
    if (!data) throw std::runtime_error(NSJSONSerialization::readingErrorMessage(json, *error));
  }
  auto application = VXApplication::current();
  if (!application) throw std::runtime_error("no application is running");
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application);
  if (!app) throw std::runtime_error(BackendFirebaseAppsManager::missingAppReason(application));
  std::ostream* stream = &out;  // the host's output, which lives as long as the run
  FIRFunctions::functionsForApp(app)->HTTPSCallableWithName(name)->callWithObject(
      data, [stream](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        if (error) {
          *stream << "error " << FIRFunctions::statusOfCode(static_cast<FIRFunctions::ErrorCode>(error->code())) << ": "
                  << error->localizedDescription() << "\n"
                  << std::flush;
          return;
        }
        // A missing result or null data prints "null", and data that cannot be written as JSON
        // falls back to "null" through value_or.
        const id& value = result ? result->data() : nullptr;
        *stream << (value ? NSJSONSerialization::dataWithJSONObject(value, NSJSONSerialization::WritingFragmentsAllowed)
                                .value_or("null")
                          : std::string("null"))
                << "\n"
                << std::flush;
      });
}

}  // namespace BackendCallHostCommand
