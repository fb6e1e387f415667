# Tests of Ranoke's chain-code, filter, sharpening, transform, statistics and
# drawing operators: host-style programs that load libRanoke by file name, and
# one that holds the fast kernels equal to their reference forms.
foreach(topic chain_code smoothing sharpening transforms statistics drawing)
  vision_add_host_test(ranoke_filters_${topic} LIBRARIES Ranoke
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_${topic}_test.cpp)
endforeach()
# The fast kernels against their reference forms, at every vector level.
vision_add_host_test(ranoke_filters_kernels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_kernels_test.cpp INTERNAL Ranoke)
# The vector forms of the 3 x 3 byte filters against their reference forms.
vision_add_host_test(ranoke_filters_neighbourhood3
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_neighbourhood3_test.cpp INTERNAL Ranoke)
# The projections', equalisation's and block copy's fast forms against their
# reference forms, at every vector level.
vision_add_host_test(ranoke_point_kernels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_kernels_test.cpp INTERNAL Ranoke)
