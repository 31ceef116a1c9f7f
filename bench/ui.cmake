# Benchmarks of the controls on the user-interface layer.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_memo.cpp)
  brisko_bench(bench_memo editor)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench_grids.cpp)
  brisko_bench(bench_grids components)
endif()
