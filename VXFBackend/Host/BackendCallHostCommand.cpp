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

namespace {

/// The line after its first `words` words, as written (JSON keeps its quotes).
std::string restOfLine(const std::string& line, size_t words) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  for (size_t word = 0; word < words; ++word) {
    while (i < line.size() && blank(line[i])) ++i;
    while (i < line.size() && !blank(line[i])) ++i;
  }
  while (i < line.size() && blank(line[i])) ++i;
  size_t end = line.size();
  while (end > i && (blank(line[end - 1]) || line[end - 1] == '\r')) --end;
  return line.substr(i, end - i);
}

}  // namespace

void run(const HeadlessHostCommand& command, std::ostream& out) {
  const auto& args = command.arguments;
  if (args.size() < 2) throw std::runtime_error("usage: backend call NAME [JSON]");
  const std::string& name = args[1];
  id data;
  if (args.size() > 2) {
    const std::string json = restOfLine(command.line, 3);
    Ref<NSError> error;
    data = NSJSONSerialization::JSONObjectWithData(json, NSJSONSerialization::ReadingFragmentsAllowed, &error);
    if (!data) throw std::runtime_error("the call's data is not JSON: " + json);
  }
  auto application = VXApplication::current();
  if (!application) throw std::runtime_error("no application is running");
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application);
  if (!app) throw std::runtime_error("no backend configuration: the application has no backend project");
  std::ostream* stream = &out;  // the host's output, which lives as long as the run
  FIRFunctions::functionsForApp(app)->HTTPSCallableWithName(name)->callWithObject(
      data, [stream](Ref<FIRHTTPSCallableResult> result, Ref<NSError> error) {
        if (error) {
          *stream << "error " << FIRFunctions::statusOfCode(static_cast<FIRFunctions::ErrorCode>(error->code())) << ": "
                  << error->localizedDescription() << "\n"
                  << std::flush;
          return;
        }
        const id& value = result ? result->data() : nullptr;
        *stream << (value ? NSJSONSerialization::dataWithJSONObject(value, NSJSONSerialization::WritingFragmentsAllowed)
                                .value_or("null")
                          : std::string("null"))
                << "\n"
                << std::flush;
      });
}

}  // namespace BackendCallHostCommand
