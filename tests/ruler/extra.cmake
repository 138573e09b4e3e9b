# The ruler tests load the built Gradulo library and run the registration tool;
# the scale layout is tested directly from its source.
velantrio_test_runs(Gradulo gradulo-register)
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/ruler/ruler_scale.cpp)
target_compile_definitions(${TEST_TARGET} PRIVATE
  GRADULO_LIBRARY="$<TARGET_FILE:Gradulo>"
  GRADULO_REGISTER="$<TARGET_FILE:gradulo-register>")
target_link_libraries(${TEST_TARGET} PRIVATE ${CMAKE_DL_LIBS})
