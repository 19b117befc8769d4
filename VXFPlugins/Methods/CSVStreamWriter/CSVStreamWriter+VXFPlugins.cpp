/*
 * Adds the CSV writer's described methods for user functions. File set-up comes from VPLContacts'
 * class methods, row and field writing from the writer's own selectors, and saving from saveCsv,
 * which logs a failure instead of reporting it.
 */
#include "VXFPlugins/Methods/CSVStreamWriter/CSVStreamWriter+VXFPlugins.h"

#include "Platform/Foundation/NSError.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "logging/Log.h"

void CSVStreamWriterVXFPlugins::saveCsv(CSVStreamWriter* writer) {
  // A failure without an NSError is still logged, with the file's path and "unknown error" as its
  // reason.
  Ref<NSError> error;
  if (!writer->finish(&error))
    VXFLog::log()->error("CSV file " + writer->outputStream()->path() +
                             " not saved: " + (error ? error->localizedDescription() : std::string("unknown error")),
                         error);
}

void CSVStreamWriterVXFPlugins::declareRuntimeFace(VXClassDeclaration<CSVStreamWriter>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  d.classMethod("createCSVAt:", &VPLContacts::createCSVAt)
      .described("method_createCSVAt", {A::notNullNSStringClass()},
                 A::notNullClassMethodArgument(CSVStreamWriter::staticClass()))
      .displayed("Create CSV At Path");
  // beginRow and writeField:quoted: are described on the writer's own selectors, so no body is
  // added for them.
  d.described("method_beginRow", "beginRow");
  d.described("method_writeField", "writeField:quoted:", {A::notNullNSStringClass(), A::notNullBool()})
      .displayed("Write Field");
  d.classMethod("generateRandomCSVTempPath", &VPLContacts::generateRandomCSVTempPath)
      .described("method_generateRandomCSVTempPath", {}, A::notNullNSStringClass())
      .displayed("Generate Random CSV Temp Path");
  d.method("saveCsv", &CSVStreamWriterVXFPlugins::saveCsv).described("method_saveCsv").displayed("Save CSV");
}
