# Run after a test binary is built: lists its tests and writes a CTest file that runs them in
# groups, one process per group. A process pays its start-up (loading the libraries, registering
# the sanitizers' globals, the fonts, the first drawing) once for its group instead of once per
# test, and each test still passes or fails on its own line of the output, by its full name.
#   -D EXECUTABLE=path   the test binary
#   -D PREFIX=name       the first part of each group's CTest name (the binary's short name)
#   -D OUTPUT=path       the CTest file to write
#   -D GROUP_REGEX=re    optional: a test whose name (after the suite) matches takes its group from
#                        the first capture instead of from its suite (the fault sweep: one group per
#                        screen)
#   -D GROUP_SIZE=n      at most this many tests in one group (a longer suite is split in order)
#   -D TIMEOUT=seconds   per group
#   -D LISTING=path      optional: read this JSON listing instead of asking EXECUTABLE for it (the
#                        check of this script, tests/grouping)
#
# The list comes from GoogleTest's JSON listing, where every name is a field of its own: a typed
# suite's "# TypeParam = …" or a parameter printed with a bracket or a semicolon cannot be taken
# for a name, as they could in the text listing. Disabled tests (DISABLED_ in a suite's or a test's
# name) are left out, for the binary would not run them. Each group's command carries the number
# of cases it names (--expect-tests=N, checked by tests/TestMain.cpp): a group that runs fewer
# fails, and one where cases skipped and none failed ends with 77, which CTest reports as skipped.
if(LISTING)
  file(READ "${LISTING}" json)
else()
  get_filename_component(listing_file "${OUTPUT}" DIRECTORY)
  get_filename_component(listing_name "${OUTPUT}" NAME_WE)
  set(listing_file "${listing_file}/${listing_name}.listing.json")
  file(REMOVE "${listing_file}")
  execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${listing_file}"
    OUTPUT_QUIET RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${listing_file}")
    message(FATAL_ERROR "listing the tests of ${EXECUTABLE} failed (${rc}): ${err}")
  endif()
  file(READ "${listing_file}" json)
endif()

string(JSON suite_count ERROR_VARIABLE json_error LENGTH "${json}" testsuites)
if(json_error)
  message(FATAL_ERROR "the test listing of ${EXECUTABLE} is not what GoogleTest writes: ${json_error}")
endif()
set(groups "")
set(listed 0)
if(suite_count GREATER 0)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(i RANGE ${last_suite})
    # One suite's part at a time: each query parses the text it is given anew.
    string(JSON suite_json GET "${json}" testsuites ${i})
    string(JSON suite GET "${suite_json}" name)
    string(JSON test_count LENGTH "${suite_json}" testsuite)
    if(test_count EQUAL 0)
      continue()
    endif()
    # The suite's group: "Prefix/Suite" of a parameterized suite becomes "Suite.Prefix"; the
    # instances of a typed suite ("Suite/0", "Prefix/Suite/1": one a type) share one group.
    string(JSON type_param ERROR_VARIABLE not_typed GET "${suite_json}" testsuite 0 type_param)
    set(suite_key "${suite}")
    if(NOT not_typed)
      string(REGEX REPLACE "/[0-9]+$" "" suite_key "${suite_key}")
    endif()
    string(REGEX REPLACE "^([^/]+)/(.+)$" "\\2.\\1" suite_key "${suite_key}")
    math(EXPR last_test "${test_count} - 1")
    foreach(j RANGE ${last_test})
      string(JSON test GET "${suite_json}" testsuite ${j} name)
      math(EXPR listed "${listed} + 1")
      if("${suite}.${test}" MATCHES "(^|/)DISABLED_|[.]DISABLED_")
        continue()
      endif()
      if(GROUP_REGEX AND test MATCHES "${GROUP_REGEX}")
        set(key "${CMAKE_MATCH_1}")
      else()
        set(key "${suite_key}")
      endif()
      string(MAKE_C_IDENTIFIER "${key}" id)
      if(NOT DEFINED count_${id})
        set(count_${id} 0)
        set(part_${id} 1)
        set(key_${id} "${key}")
        list(APPEND groups "${id}")
      endif()
      if(count_${id} GREATER_EQUAL GROUP_SIZE)
        math(EXPR part_${id} "${part_${id}} + 1")
        set(count_${id} 0)
      endif()
      math(EXPR count_${id} "${count_${id}} + 1")
      set(part "${part_${id}}")
      if(NOT DEFINED tests_${id}_${part})
        list(APPEND parts_${id} "${part}")
        set(size_${id}_${part} 0)
      endif()
      string(APPEND tests_${id}_${part} ":${suite}.${test}")
      math(EXPR size_${id}_${part} "${size_${id}_${part}} + 1")
    endforeach()
  endforeach()
endif()

if(groups STREQUAL "")
  message(FATAL_ERROR "${EXECUTABLE} listed no tests to run (${listed} listed)")
endif()
set(out "")
foreach(id IN LISTS groups)
  list(LENGTH parts_${id} parts)
  foreach(part IN LISTS parts_${id})
    set(name "${PREFIX}.${key_${id}}")
    if(parts GREATER 1)
      string(APPEND name ".${part}")
    endif()
    string(SUBSTRING "${tests_${id}_${part}}" 1 -1 filter)
    string(APPEND out "add_test([=[${name}]=] \"${EXECUTABLE}\" [=[--gtest_filter=${filter}]=] "
                      "--expect-tests=${size_${id}_${part}})\n")
    string(APPEND out "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} SKIP_RETURN_CODE 77)\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${out}")
