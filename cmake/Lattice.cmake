# Build helpers shared by every folder.

set(LATTICE_WARNINGS -Wall -Wextra -Werror)

function(lattice_warnings target)
  target_compile_options(${target} PRIVATE ${LATTICE_WARNINGS})
endfunction()

# lattice_glob_library(NAME DIRS dir... [EXCLUDE regex]): a library of every .cpp file of the
# folders.
# FIXME: still used by ui/ and app/; they get explicit source lists and this goes.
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

# FIXME: kept only while app/ still calls it; it is target_link_libraries, nothing more.
function(lattice_link target visibility)
  target_link_libraries(${target} ${visibility} ${ARGN})
endfunction()

# Module resources (FindResourceW and friends): defines lattice_add_resource().
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
