# The build's settings, one set for the top project, a content folder built on
# its own (standalone.cmake) and a fuzz project (fuzz.cmake). Included right
# after project().
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
add_compile_options(-Wall -Wextra)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)

# Everything the show needs to run lands here: pc, the program images, the data files.
set(SHOW_DIR ${CMAKE_BINARY_DIR}/show)
file(MAKE_DIRECTORY ${SHOW_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/show.cmake)
