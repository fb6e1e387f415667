# Ranoke's edge operators through their exports: edge points and column
# profiles, masks and edge images, thinning.
vision_add_host_test(ranoke_edges_points_test LIBRARIES Ranoke
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edges_points_test.cpp)
vision_add_host_test(ranoke_edges_images_test LIBRARIES Ranoke
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edges_images_test.cpp)
vision_add_host_test(ranoke_edges_thinning_test LIBRARIES Ranoke
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edges_thinning_test.cpp)
# The fast kernels against their reference forms (internal units).
vision_add_host_test(ranoke_edges_kernels_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edges_kernels_test.cpp INTERNAL Ranoke)
