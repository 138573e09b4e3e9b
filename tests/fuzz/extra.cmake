# The libFuzzer entry belongs to the fuzz programs only (tests/fuzz/CMakeLists.txt).
set_source_files_properties(${dir}/libfuzzer_main.cpp PROPERTIES HEADER_FILE_ONLY ON)
