# Groups the cases of the sample binary with GroupTests.cmake, checks the groups it writes, runs
# each, and runs a few groups that name what the binary does not run.
#   -D SAMPLE=path  -D GROUP_SCRIPT=path  -D WORK=folder
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(groups_file "${WORK}/sample_groups.cmake")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "EXECUTABLE=${SAMPLE}" -D PREFIX=grouping
                        -D "OUTPUT=${groups_file}" -D GROUP_SIZE=3 -D TIMEOUT=60 -P "${GROUP_SCRIPT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "grouping the sample failed: ${out}")
endif()
file(READ "${groups_file}" written)

# Every case but the disabled one, each once, in its own suite's group; a typed suite's types
# together; the parameters whole.
set(expected [=[
grouping.Typed.1|--gtest_filter=Typed/0.Works:Typed/0.AlsoWorks:Typed/1.Works|3
grouping.Typed.2|--gtest_filter=Typed/1.AlsoWorks|1
grouping.TypedP.Numbers|--gtest_filter=Numbers/TypedP/0.Holds:Numbers/TypedP/1.Holds|2
grouping.Plain|--gtest_filter=Plain.A:Plain.C|2
grouping.Mixed|--gtest_filter=Mixed.Passes:Mixed.Skips:Mixed.FailsWhenAsked|3
grouping.Exits|--gtest_filter=Exits.EarlyWhenAsked:Exits.After|2
grouping.Odd.Brackets|--gtest_filter=Brackets/Odd.Param/0:Brackets/Odd.Param/1:Brackets/Odd.Param/2|3
]=])
string(REGEX MATCHALL "add_test\\([^\n]*\\)\n" adds "${written}")
set(found "")
foreach(add IN LISTS adds)
  if(NOT add MATCHES "^add_test\\(\\[=\\[([^]]*)\\]=\\] \"([^\"]*)\" \\[=\\[([^]]*)\\]=\\] --expect-tests=([0-9]+)\\)")
    message(FATAL_ERROR "a group's line is not as written by the script: ${add}")
  endif()
  string(APPEND found "${CMAKE_MATCH_1}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}\n")
  set(filter_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}")
  set(count_${CMAKE_MATCH_1} "${CMAKE_MATCH_4}")
endforeach()
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the groups written:\n${found}are not the groups expected:\n${expected}")
endif()
string(REGEX MATCHALL "SKIP_RETURN_CODE 77" skips "${written}")
list(LENGTH skips skip_count)
list(LENGTH adds add_count)
if(NOT skip_count EQUAL add_count)
  message(FATAL_ERROR "not every group reports exit code 77 as skipped:\n${written}")
endif()

# Runs the sample with `args` (and `env`, NAME=VALUE) and checks its exit code.
function(expect_exit what code env)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${SAMPLE}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  if(NOT rc STREQUAL "${code}")
    message(FATAL_ERROR "${what}: exit code ${rc}, not ${code}\n${out}")
  endif()
endfunction()

# Each group as CTest runs it: passed, or skipped when a case skipped and none failed.
foreach(name Typed.1 Typed.2 TypedP.Numbers Odd.Brackets Plain Exits)
  expect_exit("group ${name}" 0 "" "${filter_grouping.${name}}" "--expect-tests=${count_grouping.${name}}")
endforeach()
expect_exit("group Mixed (one case skipped)" 77 "" "${filter_grouping.Mixed}" --expect-tests=3)
# A failure wins over a skip.
expect_exit("group Mixed with a failing case" 1 "GROUPING_SAMPLE_FAIL=1" "${filter_grouping.Mixed}"
  --expect-tests=3)
# A group that runs fewer cases than it names fails: a filter that matches nothing, one that
# matches less than the count, a case that ends the process before the rest have run.
expect_exit("a filter that matches nothing" 1 "" --gtest_filter=Plain.Gone --expect-tests=1)
expect_exit("a filter that matches fewer" 1 "" --gtest_filter=Plain.A:Plain.Gone --expect-tests=2)
expect_exit("a disabled case named" 1 "" --gtest_filter=Plain.A:Plain.DISABLED_B --expect-tests=2)
foreach(way exit _exit quick_exit skip-code)
  expect_exit("a case that ends the process (${way})" 1 "GROUPING_SAMPLE_EXIT=${way}" "${filter_grouping.Exits}"
    --expect-tests=2)
endforeach()
# By hand, without a count, the binary runs as GoogleTest's own main does.
expect_exit("the binary by hand" 0 "" --gtest_filter=Plain.*)
message(STATUS "grouping: ${add_count} groups written and run as expected")
