# Ranoke's edge operators: edge points, column profiles, circle and ring
# masks, edge images and thinning.
list(APPEND RANOKE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/centerline_edges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_edges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/column_profiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/circle_masks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edge_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edge_images_fast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sobel_fast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thinning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thinning_fast.cpp)
