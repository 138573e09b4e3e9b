# Checks that a test source no test program compiles stops the configuration, and a
# test written into a support file already there stops the build, while a header of
# tests that a test program's source includes is taken: a scratch project is
# configured with this checkout's tests/CMakeLists.txt over a small tree of test
# folders, once as it is (the control) and once with the files of each row below.
#
# Inputs: TESTS (the tests folder), GENERATOR, WORK (an empty folder is made there).

# Where each file goes below the scratch tests folder, and what it holds; a row of
# several files parts them with "||". The first file of each is the one refused.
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
  "sample/sample_fixture.h|TYPED_TEST(Fixture, InAHeader) {}"
  "support/stray_gtest.cpp|GTEST_TEST(Stray, Runs) {}"
  "support/stray_gtest_f.cpp|GTEST_TEST_F(Stray, Runs) {}"
  "support/inline.cpp|namespace { TEST(Stray, NotAtTheStartOfItsLine) {} }"
  "support/instances.cpp|INSTANTIATE_TEST_SUITE_P(Some, Stray, testing::Values(1))"
  "support/typed.h|template <class T> struct Stray {} TYPED_TEST_P(Stray, Runs) {}"
  # Included by the support library only, which no test program is.
  "support/helper_tests.h|TEST(Helper, Included) {}||support/helper.cpp|#include \"helper_tests.h\""
  # A test after a comment or a text that names one, or that looks as if it opened a comment.
  "support/after_comment.h|// Written as TEST(Suite, Name) would be\nTEST(Stray, AfterALineComment) {}"
  "support/after_block.cpp|/* TEST(Suite, Name) */ TEST(Stray, AfterABlockComment) {}"
  "support/after_text.cpp|const char* kOpens = \"/*\" TEST(Stray, AfterAText) {}"
  "support/after_raw.cpp|const char* kRaw = R\"(\" TEST(Suite, Name) /*)\" TEST(Stray, AfterARawText) {}"
  "support/after_quote.cpp|const char kQuote = '\"', n = 1'000 TEST(Stray, AfterACharacter) {}")

# Rows a test program's source includes the header of: taken, beside its source or
# through another header from the top of tests/. And files that only name a test
# macro, in a comment or a text: they hold no test.
set(taken
  "sample/shared_tests.h|TEST(Shared, Runs) {}||sample/sample_test.cpp|#include \"shared_tests.h\""
  "support/names_one.h|// Each case runs as TEST(Suite, Name) would.\n/* Or TEST_F(Fixture, Name)\n   over lines. */"
  "support/names_one.cpp|const char* kExample = \"TEST(Suite, Name) {}\" // TEST(Suite, Name)"
  "support/more_tests.h|namespace { TEST_F(More, Runs) {} }||sample/sample_fixture.h|#include \"support/more_tests.h\"||sample/sample_test.cpp|#include \"sample_fixture.h\"")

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

# Writes the files of a row; the first one's path in first.
function(write_row row first)
  string(REPLACE "||" ";" files "${row}")
  set(path "")
  foreach(entry IN LISTS files)
    string(REGEX MATCH "^([^|]+)\\|(.*)$" entry "${entry}")
    file(WRITE "${WORK}/src/tests/${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}\n")
    if(NOT path)
      set(path "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${first} "${path}" PARENT_SCOPE)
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

# The configured scratch build's check of test sources must stop, naming file.
function(build_stops_on file what)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target test_sources_checked
    RESULT_VARIABLE code
    OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
  if(code EQUAL 0 OR NOT said MATCHES "  ${file}: holds tests")
    set(wrong "${wrong}  ${what}: the build went on\n${said}\n" PARENT_SCOPE)
  endif()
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
build_stops_on(support/helper.cpp "a test written into support/helper.cpp after configuring")

foreach(row IN LISTS rows)
  write_tree()
  write_row("${row}" file)
  configure(code said)
  string(REPLACE "+" "\\+" pattern "  ${file}: ")
  if(code EQUAL 0)
    string(APPEND wrong "  ${file}: configured\n")
  elseif(NOT said MATCHES "${pattern}")
    string(APPEND wrong "  ${file}: not named where the configuration stopped:\n${said}\n")
  endif()
endforeach()

foreach(row IN LISTS taken)
  write_tree()
  write_row("${row}" file)
  configure(code said)
  if(NOT code EQUAL 0)
    string(APPEND wrong "  ${file}, included by a test program's source: refused\n${said}\n")
  endif()
endforeach()
# Configured with an included header of tests: the include dropped stops the build.
file(WRITE "${WORK}/src/tests/sample/sample_test.cpp" "TEST(Sample, Runs) {}\n")
build_stops_on(support/more_tests.h "the include of a header of tests dropped after configuring")

if(wrong)
  message(FATAL_ERROR "Test sources that would never run went unseen, or taken ones refused:\n${wrong}")
endif()
