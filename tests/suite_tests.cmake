# Run by ctest before the tests (from the file tests/CMakeLists.txt generates for
# each test program): lists the program's tests and writes TEST_LIST_FILE, which
# adds one ctest test per test suite, run in one process with a filter. A process
# per test would start the program, the toolkit and its fonts again each time,
# which took longer than most tests themselves. Every test of the suite still runs
# and reports on its own in the output.
#
# The suite runs under TEST_RUNNER (support/runner/suite_runner.cpp), which is given
# the names of the tests listed here and reads the framework's own records of the run:
# the suite fails when a test fails, when the run ends before its last test (a clean
# exit from inside a test included) or does not end cleanly after it, or when it ran
# none or other tests than these; a suite in which any test was skipped is reported
# to ctest as skipped.
#
# Inputs: TEST_PROGRAM, TEST_RUNNER, TEST_LIST_FILE, TEST_WORKING_DIR,
# TEST_ENVIRONMENT (a list), CMAKE_COMMAND_PATH.

# With a filter of its own, which outweighs one left in the environment
# (GTEST_FILTER): that would list only the tests it selects, and ctest would never
# hear of the others.
execute_process(
  COMMAND "${CMAKE_COMMAND_PATH}" -E env ${TEST_ENVIRONMENT} "${TEST_PROGRAM}" --gtest_list_tests "--gtest_filter=*"
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

# "Suite." lines, each followed by its "  Test" lines; a parameterised test's line
# may carry a comment after the name ("Prefix/Suite.  # TypeParam = int"), which
# goes first: it may hold characters a CMake list does not keep.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^  [^ ]")
    if(NOT suites)
      message(FATAL_ERROR "A test before any suite in the listing of ${TEST_PROGRAM}:\n${listing}")
    endif()
    string(STRIP "${line}" test)
    string(APPEND tests_${suite} ":${suite}.${test}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  endif()
endforeach()

set(content "")
foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^:" "" tests "${tests_${suite}}")
  string(APPEND content
    "add_test([==[${suite}]==] [==[${TEST_RUNNER}]==] [==[${tests}]==] [==[${TEST_PROGRAM}]==]"
    " [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] SKIP_RETURN_CODE 77)\n")
  # The suites on a private X server watch a real window manager place and frame
  # windows: they run alone, so the other suites' load cannot reorder what the
  # window manager and the program do.
  if(suite MATCHES "OnX11$")
    string(APPEND content "set_tests_properties([==[${suite}]==] PROPERTIES RUN_SERIAL TRUE)\n")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_PROGRAM} listed no tests:\n${listing}")
endif()
file(WRITE "${TEST_LIST_FILE}" "${content}")
