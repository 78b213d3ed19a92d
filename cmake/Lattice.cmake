# Build helpers shared by every folder.

set(LATTICE_WARNINGS -Wall -Wextra -Werror)

function(lattice_warnings target)
  target_compile_options(${target} PRIVATE ${LATTICE_WARNINGS})
endfunction()

# Module resources (FindResourceW and friends): defines lattice_add_resource().
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
