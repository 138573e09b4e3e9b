# The document windows the printing tests open create their rulers from the Gradulo library.
add_dependencies(${TEST_TARGET} Gradulo)
