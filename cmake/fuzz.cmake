# A fuzz target's own project (built with clang by its run.sh): the settings,
# the sanitizers, and the machine's library built with them. Included right
# after project(); sets `root`, the top of the tree.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz target needs clang")
endif()
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
set(root ${CMAKE_CURRENT_LIST_DIR}/..)
include(${root}/cmake/show.cmake)
add_compile_options(-g -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
set(SHOW_DIR ${CMAKE_BINARY_DIR}/show)
add_subdirectory(${root}/pngfile pngfile)
add_subdirectory(${root}/pc pc)
