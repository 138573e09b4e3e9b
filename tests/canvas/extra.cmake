# The document window creates its rulers from the Gradulo library beside the binary.
add_dependencies(${TEST_TARGET} Gradulo)
