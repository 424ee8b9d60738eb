# The code page 932 tables are constant data compiled into platform_core: a program of the
# build derives them from the system's converter and writes them as a C++ source, so that no
# program of ours derives them at its start.
add_executable(tev_cp932_tables ${CMAKE_SOURCE_DIR}/src/platform/core/generate/main.cpp)
target_include_directories(tev_cp932_tables PRIVATE ${CMAKE_SOURCE_DIR}/src)
set(TEV_CP932_TABLES ${CMAKE_BINARY_DIR}/generated/platform/core/Cp932Tables.cpp)
add_custom_command(
  OUTPUT ${TEV_CP932_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/platform/core
  COMMAND tev_cp932_tables ${TEV_CP932_TABLES}
  DEPENDS tev_cp932_tables
  COMMENT "Deriving the code page 932 tables"
  VERBATIM)
target_sources(tev_platform_core PRIVATE ${TEV_CP932_TABLES})
