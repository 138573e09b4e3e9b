# The large-document benchmark opens windows whose rulers come from the built Gradulo library.
add_dependencies(${BENCH_TARGET} Gradulo)
target_compile_definitions(${BENCH_TARGET} PRIVATE GRADULO_LIBRARY="$<TARGET_FILE:Gradulo>")
target_link_libraries(${BENCH_TARGET} PRIVATE ${CMAKE_DL_LIBS})
