# Stops on a file below tests/ that looks like a test source no test program
# compiles: its tests would never run, and ctest and scripts/test would still say
# that every test passed. Such a file is
#   - a C++ source of another ending than .cpp (.cc, .cxx, .c++ ...): no pattern takes it;
#   - a .cpp at the top of tests/, where no test program's folder is;
#   - any source or header holding a test (TEST, TEST_F, TEST_P, TYPED_TEST,
#     GTEST_TEST, an instantiation of parameterised tests..., wherever the macro
#     stands on its line and whatever comment or text comes before it; a macro
#     named only in a comment or a text is none) that no test program compiles:
#     the support library's, the suite runner's, a file a folder's extra.cmake
#     leaves out of its program, a header no test program's source includes
#     (itself or through other headers).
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

# Every macro of the framework that declares tests or makes them from a pattern,
# wherever it stands on its line ("namespace { TEST(...) }"), not as the end of a
# longer name (FRIEND_TEST, GTEST_SKIP).
set(test_macro "(^|[^A-Za-z0-9_])(GTEST_TEST(_F)?|TYPED_TEST(_P)?|TEST(_F|_P)?|INSTANTIATE_(TYPED_)?TEST_(SUITE|CASE)_P)[ \t]*\\(")

# The code of a C++ text without its comments and with its string and character
# literals emptied: a macro's name in a comment or a text is no test, and a comment
# or a text hides none that follows it (a "/*" in a text opens no comment).
function(code_of text out)
  set(code "")
  set(rest "${text}")
  while(NOT rest STREQUAL "")
    string(REGEX MATCH "^[^/\"']+" plain "${rest}")
    string(LENGTH "${plain}" n)
    if(n GREATER 0)
      string(APPEND code "${plain}")
      string(SUBSTRING "${rest}" ${n} -1 rest)
      continue()
    endif()
    string(SUBSTRING "${rest}" 0 2 two)
    string(SUBSTRING "${rest}" 0 1 one)
    if(two STREQUAL "//")
      # To the end of the line, a line ended by a backslash going on.
      string(REGEX MATCH "^//([^\n\\\\]|\\\\.)*" skipped "${rest}")
      string(APPEND code " ")
    elseif(two STREQUAL "/*")
      string(FIND "${rest}" "*/" end)
      if(end LESS 2)
        set(skipped "${rest}")
      else()
        math(EXPR keep "${end} + 2")
        string(SUBSTRING "${rest}" 0 ${keep} skipped)
      endif()
      string(APPEND code " ")
    elseif(one STREQUAL "/")
      set(skipped "/")
      string(APPEND code "/")
    elseif(one STREQUAL "\"" AND code MATCHES "(^|[^A-Za-z0-9_])(u8|u|U|L)?R$")
      # A raw string: to its own closing delimiter.
      string(REGEX MATCH "^\"([^( \t\n\\\\)]*)\\(" opening "${rest}")
      set(closing ")${CMAKE_MATCH_1}\"")
      string(FIND "${rest}" "${closing}" end)
      if(NOT opening OR end LESS 0)
        set(skipped "${rest}")
      else()
        string(LENGTH "${closing}" m)
        math(EXPR keep "${end} + ${m}")
        string(SUBSTRING "${rest}" 0 ${keep} skipped)
      endif()
      string(APPEND code "\"\"")
    elseif(one STREQUAL "'" AND code MATCHES "[A-Za-z0-9_]$" AND NOT code MATCHES "(^|[^A-Za-z0-9_])(u8|u|U|L)$")
      # A digit separator (1'000).
      set(skipped "'")
      string(APPEND code "'")
    else()
      # A string or a character literal, to its closing quote or the line's end.
      string(REGEX MATCH "^${one}([^${one}\n\\\\]|\\\\.)*${one}?" skipped "${rest}")
      string(APPEND code "${one}${one}")
    endif()
    string(LENGTH "${skipped}" n)
    string(SUBSTRING "${rest}" ${n} -1 rest)
  endwhile()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The headers found through the quoted includes of files, and of those headers in
# turn: an include is looked for beside its file, then at the top of tests/ (the
# test programs' include folder).
function(included_headers out)
  set(found "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue file)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    get_filename_component(folder "${file}" DIRECTORY)
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([^\"]+)\"" named "${line}")
      foreach(base IN ITEMS "${folder}" "${TEST_SOURCES_ROOT}")
        get_filename_component(header "${base}/${CMAKE_MATCH_1}" ABSOLUTE)
        if(EXISTS "${header}" AND NOT IS_DIRECTORY "${header}")
          if(NOT header IN_LIST found)
            list(APPEND found "${header}")
            list(APPEND queue "${header}")
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(unrun "")
set(looked_at "")
set(header_tests "")
foreach(file IN LISTS candidates)
  file(RELATIVE_PATH relative "${TEST_SOURCES_ROOT}" "${file}")
  string(REGEX MATCH "[^.]+$" ending "${file}")
  if(ending IN_LIST cpp_endings)
    string(APPEND unrun "  ${relative}: a C++ source no pattern takes (test sources end in .cpp)\n")
  elseif(ending STREQUAL "cpp" AND NOT relative MATCHES "/")
    string(APPEND unrun "  ${relative}: a source at the top of tests/, in no test program's folder\n")
  elseif(NOT file IN_LIST TEST_SOURCES_RUN)
    list(APPEND looked_at "${file}")
    file(STRINGS "${file}" tests REGEX "${test_macro}" LIMIT_COUNT 1)
    if(tests)
      # Named somewhere: is it named in the code itself?
      file(READ "${file}" text)
      code_of("${text}" code)
      string(REGEX MATCH "${test_macro}" tests "${code}")
    endif()
    if(tests AND ending IN_LIST header_endings)
      list(APPEND header_tests "${file}")
    elseif(tests)
      string(APPEND unrun "  ${relative}: holds tests that no test program compiles\n")
    endif()
  endif()
endforeach()
# A header of tests runs where a test program's source includes it. Since an include
# written or dropped changes that, the build looks again when such a source changes.
list(APPEND looked_at ${TEST_SOURCES_RUN})
if(header_tests)
  included_headers(compiled ${TEST_SOURCES_RUN})
  foreach(file IN LISTS header_tests)
    if(NOT file IN_LIST compiled)
      file(RELATIVE_PATH relative "${TEST_SOURCES_ROOT}" "${file}")
      string(APPEND unrun "  ${relative}: holds tests that no test program compiles\n")
    endif()
  endforeach()
endif()
if(unrun)
  message(FATAL_ERROR "Test sources that would never run:\n${unrun}"
                      "Move the tests into a *_test.cpp in a folder of tests/ (support/ excepted).")
endif()
