# The start-up tests also run the program itself (without a display).
velantrio_test_runs(Velantrio)
target_compile_definitions(${TEST_TARGET} PRIVATE VELANTRIO_PROGRAM="$<TARGET_FILE:Velantrio>")
# The document windows the shell tests open create their rulers from Gradulo.
velantrio_test_runs(Gradulo)
