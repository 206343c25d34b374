# The HTML API reference (scripts/docs: doxygen on the public headers and the guides), made by the
# build into build/<config>/docs/html; any doxygen warning fails the build. cmake/OrviInstall.cmake
# installs it as the doc component (the Debian package liborvi-doc).
find_program(ORVI_DOXYGEN doxygen)
if(NOT ORVI_DOXYGEN)
  message(FATAL_ERROR "ORVI_BUILD_DOCS needs doxygen (Debian package doxygen)")
endif()
set(ORVI_REFERENCE_HTML ${PROJECT_BINARY_DIR}/docs/html)
file(GLOB reference_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h
     ${PROJECT_SOURCE_DIR}/include/*.hpp ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/pictures/*)
add_custom_command(OUTPUT ${ORVI_REFERENCE_HTML}/index.html
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/docs ${PROJECT_BINARY_DIR}/docs
  DEPENDS ${reference_sources} ${PROJECT_SOURCE_DIR}/docs/Doxyfile
          ${PROJECT_SOURCE_DIR}/docs/reference_links.py ${PROJECT_SOURCE_DIR}/scripts/docs
  COMMENT "Building the HTML API reference with doxygen"
  VERBATIM)
add_custom_target(orvi_reference ALL DEPENDS ${ORVI_REFERENCE_HTML}/index.html)
