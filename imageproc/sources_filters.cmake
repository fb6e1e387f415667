# Ranoke's chain-code, filter, sharpening, transform, statistics and drawing
# operators, one source file per topic.
list(APPEND RANOKE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/chain_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smoothing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/neighbourhood3_fast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharpening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gray_histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gray_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotate_fast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing.cpp)
# The fast forms of the box and 5 x 5 weighted means (smoothing.cpp).
list(APPEND RANOKE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/smoothing_box_fast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smoothing_weighted_fast.cpp)
