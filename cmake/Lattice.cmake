# Build helpers shared by every folder.
#
# Most libraries and test programs are made from every .cpp file of their folder, so adding a file
# never needs a CMake edit. A folder without sources yet produces no target, and lattice_link only
# links targets that exist.

set(LATTICE_WARNINGS -Wall -Wextra -Werror)

function(lattice_warnings target)
  target_compile_options(${target} PRIVATE ${LATTICE_WARNINGS})
endfunction()

# lattice_glob_library(NAME DIRS dir... [EXCLUDE regex])
function(lattice_glob_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    lattice_warnings(${name})
  endif()
endfunction()

# Links only the libraries that exist (folders still empty produce none).
function(lattice_link target visibility)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib} OR NOT lib MATCHES "^(port_|lattice_|vexla_)")
      target_link_libraries(${target} ${visibility} ${lib})
    endif()
  endforeach()
endfunction()

# lattice_test(NAME DIR dir LIBS lib...): one GoogleTest program from a folder of tests.
include(GoogleTest)
find_package(GTest REQUIRED)
function(lattice_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  lattice_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  lattice_link(${name} PRIVATE ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    LATTICE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LATTICE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "LATTICE_BACKEND=headless")
endfunction()

# Module resources (FindResourceW and friends): defines lattice_add_resource().
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
