# Little CMS 2, for the CGATS files the orvi tool reads and writes: the target orvi_lcms2.
# Native builds use the system's library (Debian liblcms2-dev). Debian has no MinGW package of
# it, so the cross build compiles the sources of Debian's own lcms2 source package, which
# scripts/lib.sh fetches and names with -DORVI_LCMS2_SOURCE_DIR=<unpacked source>.
if(TARGET orvi_lcms2)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/OrviDebianSource.cmake)
  orvi_debian_source(ORVI_LCMS2_SOURCE_DIR lcms2 src/cmscgats.c "Little CMS 2")
  file(GLOB lcms2_sources ${ORVI_LCMS2_SOURCE_DIR}/src/*.c)
  add_library(orvi_lcms2 STATIC ${lcms2_sources})
  target_include_directories(orvi_lcms2 SYSTEM PUBLIC ${ORVI_LCMS2_SOURCE_DIR}/include)
  target_include_directories(orvi_lcms2 PRIVATE ${ORVI_LCMS2_SOURCE_DIR}/src)
  set_target_properties(orvi_lcms2 PROPERTIES C_VISIBILITY_PRESET default)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
  add_library(orvi_lcms2 INTERFACE)
  target_link_libraries(orvi_lcms2 INTERFACE PkgConfig::LCMS2)
endif()
