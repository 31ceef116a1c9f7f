# Benchmarks of the controls on the user-interface layer.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_memo.cpp)
  brisko_bench(bench_memo editor)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_grids.cpp)
  brisko_bench(bench_grids components)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_memo_large.cpp)
  brisko_bench(bench_memo_large editor Qt6::Widgets)
endif()
# The format road end to end: the main window, "/f" and the batch road, with
# ptop beside them.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_formatroad.cpp)
  brisko_bench(bench_formatroad app)
  target_compile_definitions(bench_formatroad PRIVATE BRISKO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_formatroad brisko)
endif()
