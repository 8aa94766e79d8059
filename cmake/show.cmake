# image_code(TARGET): code that goes into a program image. Every run of a
# program must start from its initial data, so the image must unload when the
# program ends: no unique symbols (GCC makes them for inline statics), and
# hidden symbols so that images do not bind to each other.
function(image_code target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# add_program_image(TARGET DOS_NAME SOURCES...)
# A program image is a module whose file name is its DOS name, with one exported
# entry `program_entry`. It links its own copy of common and libpc dynamically.
function(add_program_image target dos_name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${dos_name} LIBRARY_OUTPUT_DIRECTORY ${SHOW_DIR})
  image_code(${target})
  target_link_libraries(${target} PRIVATE pc_lib common)
endfunction()

# embed_data(OUT_CPP SYMBOL INPUT_FILE): a C++ source defining
#   extern const unsigned char SYMBOL[]; extern const unsigned long SYMBOL_size;
function(embed_data out_cpp symbol input)
  add_custom_command(OUTPUT ${out_cpp}
    COMMAND embed_tool ${symbol} ${input} ${out_cpp}
    DEPENDS embed_tool ${input}
    COMMENT "Embedding ${symbol}")
endfunction()

# The leak checker's options for the tests of a sanitizer build: the leaks of other libraries are not ours.
set(SHOW_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")

# add_show_test(NAME SOURCES... [LIBS libs...]): a GoogleTest executable run by ctest.
function(add_show_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "LSAN_OPTIONS=${SHOW_LSAN_OPTIONS}")
endfunction()

# add_subfolders([HEADERS_ONLY names...]): every folder here, in name order. A folder
# must have its CMakeLists.txt, so that none drops out of the build unseen; folders
# of shared headers are named in HEADERS_ONLY.
function(add_subfolders)
  cmake_parse_arguments(SUB "" "" "HEADERS_ONLY" ${ARGN})
  file(GLOB sub_entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT sub_entries)
  foreach(sub_dir ${sub_entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub_dir} AND NOT sub_dir IN_LIST SUB_HEADERS_ONLY)
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub_dir}/CMakeLists.txt)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${sub_dir} has no CMakeLists.txt")
      endif()
      add_subdirectory(${sub_dir})
    endif()
  endforeach()
endfunction()
