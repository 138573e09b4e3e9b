# Checks that ctest sees every way a suite can fail to run whole: the misbehaving
# test program (misbehaving_tests.cpp) is listed and run exactly as the real test
# programs are (tests/suite_tests.cmake, the suite runner), in a ctest of its own,
# and each suite must end as the table below says.
#
# Inputs: PROGRAM, RUNNER, SUITE_TESTS, CTEST, SANITIZED (the build has
# AddressSanitizer), WORK (an empty folder is made there).

set(expected
  "AllPass=Passed"                # the control: nothing below fails for nothing
  "EndsEarly=Failed"              # a clean exit from inside a test, a failing test behind it
  "AllSkipped=Skipped"
  "PartlySkipped=Skipped"         # the tests that ran passed; the suite did not run whole
  "RunsFewer=Failed"              # a run of fewer tests than the listing of the same suite
  "SwapsOne=Failed"               # a run of as many tests as the listing, one of them another
  "CrashesAfterItsReport=Failed"  # a crash once the report of a passing run is written
  "ChildCheckFails=Failed"        # a failed check in a forked child
  "ChildCheckFailsUnseen=Failed"  # the same, where the caller's reading of the child's code is what it wants
  "ChildThrows=Failed"            # an exception out of a forked child, read so
  "ChildAborts=Failed"            # a forked child ended by a signal, read so
  "ChildKilledUnseen=Failed"      # the same, where the caller wants the code 0
  "ChildSanitizerReport=Failed"   # a sanitizer's report in a forked child, read so
  "FindsNothing=Failed"           # a filter that selects no test (a suite renamed since the listing)
  "CountDiffers=Failed"           # a run of other than the tests listed
  "NeitherRunNorSkipped=Failed"   # a report that names a test neither run to its end nor skipped
  "ProgramMissing=Failed"         # a test program that is not there
  "RemovedXRunner=Failed"         # tests declared for the private X server whose runner is no more
  "OwnXRunner=Failed"             # a runner that the pattern it runs on the private X server matches too
  "XRunner=Passed"                # the tests left out here run on the private X server
  "XRunnerFindsNothing=Failed"    # a private X server run that selects no test
  "XRunnerMissesOne=Failed")      # a runner whose filter leaves out a test declared for it
# Without Xvfb the runners skip, and say so.
if(NOT EXISTS /usr/bin/Xvfb)
  list(TRANSFORM expected REPLACE "^(XRunner[^=]*)=.*" "\\1=Skipped")
endif()
if(NOT SANITIZED)
  list(TRANSFORM expected REPLACE "^(ChildSanitizerReport)=.*" "\\1=Skipped")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# A program whose report names a test that ran, and says neither that it ended nor
# that it was skipped. The runner gives the report's place as the last argument.
file(WRITE "${WORK}/report-neither.sh" [==[
printf '%s' '{"testsuites": [{"name": "NeitherRunNorSkipped", "testsuite": [
  {"name": "Stopped", "status": "RUN", "result": "INTERRUPTED"}]}]}' > "${1#--gtest_output=json:}"
]==])
file(WRITE "${WORK}/CTestTestfile.cmake" "\
set(TEST_PROGRAM [==[${PROGRAM}]==])
set(TEST_RUNNER [==[${RUNNER}]==])
set(TEST_LIST_FILE [==[${WORK}/suites.cmake]==])
set(TEST_WORKING_DIR [==[${WORK}]==])
set(TEST_ENVIRONMENT)
set(CMAKE_COMMAND_PATH [==[${CMAKE_COMMAND}]==])
include([==[${SUITE_TESTS}]==])
include([==[${WORK}/suites.cmake]==])
add_test(FindsNothing [==[${RUNNER}]==] RenamedSuite.Test [==[${PROGRAM}]==] --gtest_filter=RenamedSuite.*)
add_test(CountDiffers [==[${RUNNER}]==] AllPass.Passes [==[${PROGRAM}]==] --gtest_filter=AllPass.*)
add_test(NeitherRunNorSkipped [==[${RUNNER}]==] NeitherRunNorSkipped.Stopped /bin/sh [==[${WORK}/report-neither.sh]==])
add_test(ProgramMissing [==[${RUNNER}]==] AllPass.Passes [==[${WORK}/no-such-program]==] --gtest_filter=AllPass.*)
set_tests_properties(FindsNothing CountDiffers NeitherRunNorSkipped ProgramMissing PROPERTIES SKIP_RETURN_CODE 77)
")
# A filter left in the environment, as by a shell that ran one program's tests: it
# narrows neither the listing nor any run, so every row below still ends as due.
set(ENV{GTEST_FILTER} "AllPass.*")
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
foreach(suite OnlyOnX LeftOnX MissedOnX)
  if(output MATCHES "Test +#[0-9]+: ${suite} ")
    string(APPEND wrong "  ${suite}: listed to ctest, though it runs only on the private X server\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${output}\nThe suites did not end as due:\n${wrong}")
endif()
