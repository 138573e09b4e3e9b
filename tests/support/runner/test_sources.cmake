# Stops on a file below tests/ that looks like a test source no test program
# compiles: its tests would never run, and ctest and scripts/test would still say
# that every test passed. Such a file is
#   - a C++ source of another ending than .cpp (.cc, .cxx, .c++ ...): no pattern takes it;
#   - a .cpp at the top of tests/, where no test program's folder is;
#   - any source or header holding a test (TEST, TEST_F, TEST_P, TYPED_TEST...) that
#     no test program compiles: the support library's, the suite runner's, a file
#     a folder's extra.cmake leaves out of its program, a header.
#
# Included by tests/CMakeLists.txt with TEST_SOURCES_ROOT (the tests folder) and
# TEST_SOURCES_RUN (every source a test program compiles); run by the build with
# -DTEST_SOURCES_ROOT=... -DTEST_SOURCES_RUN_FILE=... (a file holding that list), so
# that a test written into a file already there stops the build too.

cmake_policy(VERSION 3.25)

if(DEFINED TEST_SOURCES_RUN_FILE)
  file(READ "${TEST_SOURCES_RUN_FILE}" TEST_SOURCES_RUN)
endif()

set(cpp_endings cc cxx c++ cp C CC CPP CXX)
set(header_endings h hh hpp hxx H ipp inl tcc)
set(globs)
foreach(ending IN LISTS cpp_endings header_endings ITEMS cpp)
  list(APPEND globs "${TEST_SOURCES_ROOT}/*.${ending}")
endforeach()
# Configured, a build looks again for a new file (the same names, found anew).
if(CMAKE_SCRIPT_MODE_FILE)
  set(look_again)
else()
  set(look_again CONFIGURE_DEPENDS)
endif()
file(GLOB_RECURSE candidates LIST_DIRECTORIES false ${look_again} ${globs})
list(REMOVE_DUPLICATES candidates)
list(SORT candidates)

set(unrun "")
set(looked_at "")
foreach(file IN LISTS candidates)
  file(RELATIVE_PATH relative "${TEST_SOURCES_ROOT}" "${file}")
  string(REGEX MATCH "[^.]+$" ending "${file}")
  if(ending IN_LIST cpp_endings)
    string(APPEND unrun "  ${relative}: a C++ source no pattern takes (test sources end in .cpp)\n")
  elseif(ending STREQUAL "cpp" AND NOT relative MATCHES "/")
    string(APPEND unrun "  ${relative}: a source at the top of tests/, in no test program's folder\n")
  elseif(NOT file IN_LIST TEST_SOURCES_RUN)
    list(APPEND looked_at "${file}")
    # A test macro at the start of a line, as the framework's tests are declared.
    file(STRINGS "${file}" tests REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\(" LIMIT_COUNT 1)
    if(tests)
      string(APPEND unrun "  ${relative}: holds tests that no test program compiles\n")
    endif()
  endif()
endforeach()
if(unrun)
  message(FATAL_ERROR "Test sources that would never run:\n${unrun}"
                      "Move the tests into a *_test.cpp in a folder of tests/ (support/ excepted).")
endif()
