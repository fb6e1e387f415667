# Tests of Ranoke's chain-code, filter, sharpening, transform, statistics and
# drawing operators: host-style programs that load libRanoke by file name, and
# one that holds the fast kernels equal to their reference forms.
foreach(topic chain_code smoothing sharpening transforms statistics drawing)
  vision_add_host_test(ranoke_filters_${topic} LIBRARIES Ranoke
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_${topic}_test.cpp)
endforeach()
vision_add_host_test(ranoke_filters_kernels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_kernels_test.cpp INTERNAL Ranoke)
# The second program builds the same kernels for any x86-64 alone, so the
# forms a processor without AVX2 runs are held to the reference forms too. (A
# second compile of those units, with other definitions, until the vector
# level is a run-time choice.)
vision_add_host_test(ranoke_filters_kernels_portable
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_kernels_test.cpp
  INTERNAL_SOURCES ${PROJECT_SOURCE_DIR}/imageproc/smoothing.cpp
                   ${PROJECT_SOURCE_DIR}/imageproc/sharpening.cpp
                   ${PROJECT_SOURCE_DIR}/imageproc/statistics.cpp
                   ${PROJECT_SOURCE_DIR}/imageproc/transforms.cpp
  INTERNAL_DIRS ${PROJECT_SOURCE_DIR}/imageproc)
target_compile_definitions(ranoke_filters_kernels_portable PRIVATE RANOKE_PORTABLE_KERNELS_ONLY)
