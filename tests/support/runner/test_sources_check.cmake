# Checks that a test source no test program compiles stops the configuration, and a
# test written into a support file already there stops the build: a scratch project
# is configured with this checkout's tests/CMakeLists.txt over a small tree of test
# folders, once as it is (the control) and once with each file of the table below.
#
# Inputs: TESTS (the tests folder), GENERATOR, WORK (an empty folder is made there).

# Where each file goes below the scratch tests folder, and what it holds.
set(rows
  "sample/more_test.cc|TEST(More, Runs) {}"
  "sample/deeper/more_test.cxx|TEST(More, Runs) {}"
  "sample/more_test.c++|TEST(More, Runs) {}"
  "sample/more_test.cp|TEST(More, Runs) {}"
  "top_test.cpp|TEST(Top, Runs) {}"                                # no test program's folder
  "support/stray_test.cpp|TEST_F(Stray, Runs) {}"                  # in the support library
  "support/stray.h|  TEST(Stray, InAHeader) {}"
  "support/runner/suite_runner.cpp|TEST(Runner, Runs) {}"          # a program of its own, not a test program
  "sample/entry.cpp|TEST_P(Entry, Runs) {}"                        # a file its folder leaves out
  "sample/sample_fixture.h|TYPED_TEST(Fixture, InAHeader) {}")

# The tree every row starts from: one test folder, whose extra.cmake leaves a
# source of its own out of its program, as the fuzz folder does.
function(write_tree)
  file(REMOVE_RECURSE "${WORK}/src")
  file(WRITE "${WORK}/src/CMakeLists.txt" "\
cmake_minimum_required(VERSION 3.25)
project(TestSources LANGUAGES CXX)
add_library(velantrio_core INTERFACE)
add_library(Qt6::Core INTERFACE IMPORTED)
enable_testing()
add_subdirectory(tests)
")
  foreach(file CMakeLists.txt suite_tests.cmake support/runner/test_sources.cmake)
    configure_file("${TESTS}/${file}" "${WORK}/src/tests/${file}" COPYONLY)
  endforeach()
  foreach(file support/runner/suite_account.cpp support/runner/suite_account.h support/runner/suite_runner.cpp
               support/helper.cpp support/helper.h sample/sample_fixture.h)
    file(WRITE "${WORK}/src/tests/${file}" "// nothing to run\n")
  endforeach()
  file(WRITE "${WORK}/src/tests/support/runner/misbehaving_tests.cpp" "TEST(Misbehaving, RunByTheRunnerCheck) {}\n")
  file(WRITE "${WORK}/src/tests/sample/sample_test.cpp" "TEST(Sample, Runs) {}\n")
  file(WRITE "${WORK}/src/tests/sample/entry.cpp" "int main() { return 0; }\n")
  file(WRITE "${WORK}/src/tests/sample/extra.cmake"
       "set_source_files_properties(\${dir}/entry.cpp PROPERTIES HEADER_FILE_ONLY ON)\n")
endfunction()

function(configure result output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" -G "${GENERATOR}"
    RESULT_VARIABLE code
    OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
  set(${result} "${code}" PARENT_SCOPE)
  set(${output} "${said}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(wrong "")

write_tree()
configure(code said)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "The control did not configure:\n${said}")
endif()
# Configured: a test written into a support file stops the build.
file(APPEND "${WORK}/src/tests/support/helper.cpp" "TEST(Helper, WrittenLater) {}\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target test_sources_checked
  RESULT_VARIABLE code
  OUTPUT_VARIABLE said
  ERROR_VARIABLE said)
if(code EQUAL 0 OR NOT said MATCHES "  support/helper.cpp: holds tests")
  string(APPEND wrong "  a test written into support/helper.cpp after configuring: the build went on\n${said}\n")
endif()

foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^|]+)\\|(.*)$" row "${row}")
  set(file "${CMAKE_MATCH_1}")
  write_tree()
  file(WRITE "${WORK}/src/tests/${file}" "${CMAKE_MATCH_2}\n")
  configure(code said)
  string(REPLACE "+" "\\+" pattern "  ${file}: ")
  if(code EQUAL 0)
    string(APPEND wrong "  ${file}: configured\n")
  elseif(NOT said MATCHES "${pattern}")
    string(APPEND wrong "  ${file}: not named where the configuration stopped:\n${said}\n")
  endif()
endforeach()

if(wrong)
  message(FATAL_ERROR "Test sources that would never run went unseen:\n${wrong}")
endif()
