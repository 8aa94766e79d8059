# A content folder built on its own, for its developer: the build's settings,
# the tests and the PNG writer. Included right after project().
include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)
enable_testing()
find_package(GTest REQUIRED)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../pngfile ${CMAKE_BINARY_DIR}/pngfile)
