# Configuration records, tables and the registry, generated from the schema lists at build time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TABLEGEN "${CMAKE_SOURCE_DIR}/tools/tablegen/tablegen.py")
set(TABLE_ORDER "${CMAKE_SOURCE_DIR}/shell/schema/LoadOrder.txt")
set(TABLE_OUT "${CMAKE_BINARY_DIR}/generated")
file(GLOB TABLE_SCHEMAS CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/config/battle/schema/*.schema"
  "${CMAKE_SOURCE_DIR}/config/lobby/schema/*.schema"
  "${CMAKE_SOURCE_DIR}/shell/schema/*.schema")

set(TABLE_SOURCES "${TABLE_OUT}/shell/Tables.cpp")
set(TABLE_OUTPUTS "${TABLE_OUT}/shell/Tables.h" "${TABLE_OUT}/shell/Tables.cpp")
foreach(schema IN LISTS TABLE_SCHEMAS)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${schema}")
  get_filename_component(dir "${rel}" DIRECTORY)
  get_filename_component(base "${rel}" NAME_WE)
  string(REGEX REPLACE "/schema$" "" dir "${dir}")
  list(APPEND TABLE_SOURCES "${TABLE_OUT}/${dir}/${base}.cpp")
  list(APPEND TABLE_OUTPUTS "${TABLE_OUT}/${dir}/${base}.h" "${TABLE_OUT}/${dir}/${base}.cpp")
endforeach()
set(CONTENT_WALK_SOURCE "${TABLE_OUT}/tools/checker/ContentWalk.cpp")

add_custom_command(
  OUTPUT ${TABLE_OUTPUTS} "${CONTENT_WALK_SOURCE}"
  COMMAND Python3::Interpreter "${TABLEGEN}" --source-root "${CMAKE_SOURCE_DIR}" --out "${TABLE_OUT}"
          --order "${TABLE_ORDER}" ${TABLE_SCHEMAS}
  DEPENDS "${TABLEGEN}" "${TABLE_ORDER}" ${TABLE_SCHEMAS}
  COMMENT "Generating configuration tables"
  VERBATIM)

# A target of its own, so that generating waits for nothing the game links: every game source waits for it.
add_custom_target(config_tables DEPENDS ${TABLE_OUTPUTS} "${CONTENT_WALK_SOURCE}")
add_dependencies(game config_tables)
target_sources(game PRIVATE ${TABLE_SOURCES})
