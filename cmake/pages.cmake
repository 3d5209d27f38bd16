# The page build: dist/ assembled from pages/ (with the vendored libraries and the generated
# models), then packed into a static library defining wob::shell::embedded_pages().
set(WOB_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(WOB_DIST_STAMP ${CMAKE_BINARY_DIR}/dist.stamp)

find_program(NODE_EXECUTABLE node REQUIRED)
file(GLOB_RECURSE WOB_DIST_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/pages/* ${CMAKE_SOURCE_DIR}/tools/*)
list(FILTER WOB_DIST_INPUTS EXCLUDE REGEX "/node_modules/")
add_custom_command(
  OUTPUT ${WOB_DIST_STAMP}
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dist/assemble.mjs ${WOB_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WOB_DIST_STAMP}
  DEPENDS ${WOB_DIST_INPUTS} ${CMAKE_SOURCE_DIR}/package-lock.json
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Assembling the page tree into dist/"
  VERBATIM)
add_custom_target(wob_dist DEPENDS ${WOB_DIST_STAMP})

# wob_page_table(<target> [ROOTS <extra page trees>...])
# A static library holding dist/ and the extra trees (a test program's own pages) as its table.
function(wob_page_table target)
  cmake_parse_arguments(P "" "" "ROOTS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(inputs)
  foreach(root IN LISTS P_ROOTS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/*)
    list(APPEND inputs ${files})
  endforeach()
  add_custom_command(
    OUTPUT ${out}/pages.cpp ${out}/pages.bin
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/pack/pack.mjs ${out} ${WOB_DIST_DIR} ${P_ROOTS}
    DEPENDS ${WOB_DIST_STAMP} ${CMAKE_SOURCE_DIR}/tools/pack/pack.mjs ${inputs}
    COMMENT "Packing the page table of ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out}/pages.cpp)
  add_dependencies(${target} wob_dist)  # the stamp's rule lives in another folder
  target_link_libraries(${target} PUBLIC wob_shell)
endfunction()
