# Every CTest entry that runs cases of a test binary through a filter names how many cases it must
# run (--expect-tests=N, checked by tests/TestMain.cpp): one without a count, its case renamed or
# gone, would run nothing and pass.
#   -D CTEST=path  -D BUILD=folder
execute_process(COMMAND "${CTEST}" -N -V WORKING_DIRECTORY "${BUILD}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${BUILD} failed (${rc}): ${err}")
endif()
string(REGEX MATCHALL "Test command: [^\n]*" commands "${out}")
set(filtered 0)
set(uncounted "")
foreach(command IN LISTS commands)
  if(command MATCHES "--gtest_filter=")
    math(EXPR filtered "${filtered} + 1")
    if(NOT command MATCHES "--expect-tests=[0-9]+")
      string(APPEND uncounted "  ${command}\n")
    endif()
  endif()
endforeach()
if(filtered EQUAL 0)
  message(FATAL_ERROR "no test of ${BUILD} runs a filter: the listing is not what this check reads")
endif()
if(NOT uncounted STREQUAL "")
  message(FATAL_ERROR "tests that run a filter without the count of cases it must run:\n${uncounted}")
endif()
message(STATUS "grouping: ${filtered} filtered tests, each with its count of cases")
