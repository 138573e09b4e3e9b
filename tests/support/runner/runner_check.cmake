# Checks that ctest sees every way a suite can fail to run whole: the misbehaving
# test program (misbehaving_tests.cpp) is listed and run exactly as the real test
# programs are (tests/suite_tests.cmake, the suite runner), in a ctest of its own,
# and each suite must end as the table below says.
#
# Inputs: PROGRAM, RUNNER, SUITE_TESTS, CTEST, WORK (an empty folder is made there).

set(expected
  "AllPass=Passed"                # the control: nothing below fails for nothing
  "EndsEarly=Failed"              # a clean exit from inside a test, a failing test behind it
  "AllSkipped=Skipped"
  "PartlySkipped=Skipped"         # the tests that ran passed; the suite did not run whole
  "ChildCheckFails=Failed"        # a failed check in a forked child
  "FindsNothing=Failed"           # a filter that selects no test (a suite renamed since the listing)
  "CountDiffers=Failed"           # a run of other than the tests listed
  "XRunner=Passed"                # the tests left out here run on the private X server
  "XRunnerFindsNothing=Failed")   # a private X server run that selects no test
# Without Xvfb the runners skip, and say so.
if(NOT EXISTS /usr/bin/Xvfb)
  list(TRANSFORM expected REPLACE "^(XRunner[^=]*)=.*" "\\1=Skipped")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/CTestTestfile.cmake" "\
set(TEST_PROGRAM [==[${PROGRAM}]==])
set(TEST_RUNNER [==[${RUNNER}]==])
set(TEST_LIST_FILE [==[${WORK}/suites.cmake]==])
set(TEST_WORKING_DIR [==[${WORK}]==])
set(TEST_ENVIRONMENT)
set(CMAKE_COMMAND_PATH [==[${CMAKE_COMMAND}]==])
include([==[${SUITE_TESTS}]==])
include([==[${WORK}/suites.cmake]==])
add_test(FindsNothing [==[${RUNNER}]==] 1 [==[${PROGRAM}]==] --gtest_filter=RenamedSuite.*)
add_test(CountDiffers [==[${RUNNER}]==] 1 [==[${PROGRAM}]==] --gtest_filter=AllPass.*)
set_tests_properties(FindsNothing CountDiffers PROPERTIES SKIP_RETURN_CODE 77)
")
execute_process(
  COMMAND "${CTEST}" --timeout 240
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

set(wrong "")
foreach(row IN LISTS expected)
  string(REGEX MATCH "^([^=]+)=(.*)$" row "${row}")
  set(suite "${CMAKE_MATCH_1}")
  set(want "${CMAKE_MATCH_2}")
  if(output MATCHES "Test +#[0-9]+: ${suite} \\.+ *\\**([A-Za-z]+)")
    set(got "${CMAKE_MATCH_1}")
  else()
    set(got "not run by ctest")
  endif()
  if(NOT got STREQUAL want)
    string(APPEND wrong "  ${suite}: ${got}, where ${want} was due\n")
  endif()
endforeach()
# Left out of every run off the X server, so never listed to ctest.
if(output MATCHES "Test +#[0-9]+: OnlyOnX ")
  string(APPEND wrong "  OnlyOnX: listed to ctest, though it runs only on the private X server\n")
endif()
if(wrong)
  message(FATAL_ERROR "${output}\nThe suites did not end as due:\n${wrong}")
endif()
