# The start-up tests also run the program itself (without a display).
add_dependencies(${TEST_TARGET} Velantrio)
target_compile_definitions(${TEST_TARGET} PRIVATE VELANTRIO_PROGRAM="$<TARGET_FILE:Velantrio>")
