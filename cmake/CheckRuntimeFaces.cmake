# Prints the catalogue of runtime faces with the app and compares it with the
# committed one. Run by CTest (runtime_faces):
#   cmake -DAPP=<Zendry_Export> -DGENERATED=<file> -DCOMMITTED=<docs/runtime-faces.md> -P CheckRuntimeFaces.cmake
execute_process(COMMAND ${APP} --print-runtime-faces OUTPUT_FILE ${GENERATED} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${APP} --print-runtime-faces failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${GENERATED} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${COMMITTED} ${GENERATED} OUTPUT_VARIABLE difference)
  string(LENGTH "${difference}" length)
  if(length GREATER 6000)
    string(SUBSTRING "${difference}" 0 6000 difference)
    string(APPEND difference "\n[...]\n")
  endif()
  message(FATAL_ERROR "docs/runtime-faces.md differs from what the code declares:\n${difference}\n"
                      "The generated catalogue is ${GENERATED}. Run scripts/update-runtime-faces.sh "
                      "and commit docs/runtime-faces.md with the change that made it differ.")
endif()
