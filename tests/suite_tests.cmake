# Run by ctest before the tests (from the file tests/CMakeLists.txt generates for
# each test program): lists the program's tests and writes TEST_LIST_FILE, which
# adds one ctest test per test suite, run in one process with a filter. A process
# per test would start the program, the toolkit and its fonts again each time,
# which took longer than most tests themselves. Every test of the suite still runs
# and reports on its own in the output; the suite fails when one of them fails.
#
# Inputs: TEST_PROGRAM, TEST_LIST_FILE, TEST_WORKING_DIR, TEST_ENVIRONMENT (a list),
# CMAKE_COMMAND_PATH.

execute_process(
  COMMAND "${CMAKE_COMMAND_PATH}" -E env ${TEST_ENVIRONMENT} "${TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

# "Suite." lines, each followed by its "  Test" lines; a parameterised suite's
# line may carry a comment after the name ("Prefix/Suite.  # TypeParam = int").
string(REGEX MATCHALL "\n[^ #\n][^ \n]*\\." found "\n${listing}")
set(suites)
foreach(match IN LISTS found)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${match}")
  list(APPEND suites "${suite}")
endforeach()

set(content "")
foreach(suite IN LISTS suites)
  string(APPEND content
    "add_test([==[${suite}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_PROGRAM} listed no tests:\n${listing}")
endif()
file(WRITE "${TEST_LIST_FILE}" "${content}")
