# A fuzz target's own project (built with clang by its run.sh): the build's
# settings, the sanitizers, and the machine's library built with them.
# Included right after project(); sets `root`, the top of the tree.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz target needs clang")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)
set(root ${CMAKE_CURRENT_LIST_DIR}/..)
add_compile_options(-g -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
add_subdirectory(${root}/pngfile pngfile)
add_subdirectory(${root}/pc pc)
