# cpack: the install components of cmake/OrviInstall.cmake as packages, at the project version.
#   Linux:   cpack -G DEB, one Debian package per component (build/<config>/packages/*.deb)
#   Windows: cpack -G ZIP, one archive of everything installed (build/windows/packages/*.zip)
set(CPACK_PACKAGE_NAME orvi)
set(CPACK_PACKAGE_VENDOR "Orvi SDK developers")
set(CPACK_PACKAGE_CONTACT "Orvi SDK developers <dev@orvi.invalid>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()

# Debian package of each component, and what it needs of the others (an exact version).
set(ORVI_PACKAGE_COMPONENTS runtime development virtual_runtime virtual_development colour_runtime
                            colour_development python)
set(ORVI_DEB_runtime liborvi${PROJECT_VERSION_MAJOR})
set(ORVI_DEB_development liborvi-dev)
set(ORVI_DEB_tools orvi-tools)
set(ORVI_DEB_virtual_runtime liborvi-virtual${PROJECT_VERSION_MAJOR})
set(ORVI_DEB_virtual_development liborvi-virtual-dev)
set(ORVI_DEB_colour_runtime liborvi-colour${PROJECT_VERSION_MAJOR})
set(ORVI_DEB_colour_development liborvi-colour-dev)
set(ORVI_DEB_python python3-orvi)
set(ORVI_DEB_doc liborvi-doc)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_VIRTUAL_RUNTIME_DEPENDS runtime)
set(CPACK_COMPONENT_VIRTUAL_DEVELOPMENT_DEPENDS virtual_runtime development)
set(CPACK_COMPONENT_COLOUR_RUNTIME_DEPENDS runtime)
set(CPACK_COMPONENT_COLOUR_DEVELOPMENT_DEPENDS colour_runtime development)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime virtual_runtime colour_runtime)
if(TARGET orvi_tool)
  list(APPEND ORVI_PACKAGE_COMPONENTS tools)
  set(CPACK_COMPONENT_TOOLS_DEPENDS runtime virtual_runtime colour_runtime)
endif()
if(ORVI_BUILD_DOCS)
  list(APPEND ORVI_PACKAGE_COMPONENTS doc)
endif()

# Descriptions: the synopsis, then lines of at most 79 characters.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "SDK of the Orvi colorimeter
The host-side library of the Orvi colorimeter, a USB HID instrument with three
filtered light sensors: it finds and opens instruments, measures displays,
ambient light and backlight flicker, computes calibration matrices and reads
and writes the instrument's memories.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "SDK of the Orvi colorimeter (development files)
The headers orvi.h and orvi.hpp (C++), the link library, the pkg-config file
orvi.pc and the CMake package (find_package(Orvi), Orvi::orvi) for programs on
the Orvi SDK.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "command-line tool of the Orvi colorimeter
The orvi tool lists, identifies and opens Orvi colorimeters, measures displays,
ambient light and backlight flicker, manages calibrations and backs up the
instrument's memories. Its udev rule gives the user at the seat access to the
instrument.")
set(CPACK_DEBIAN_VIRTUAL_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_VIRTUAL_RUNTIME_DESCRIPTION "virtual Orvi colorimeter
A model of the Orvi colorimeter's firmware that plugs into the Orvi SDK in
place of hardware, for development and tests without an instrument.")
set(CPACK_DEBIAN_VIRTUAL_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_VIRTUAL_DEVELOPMENT_DESCRIPTION "virtual Orvi colorimeter (development files)
The headers orvi_virtual.h and orvi_virtual.hpp (C++), the link library, the
pkg-config file orvi-virtual.pc and the CMake target Orvi::virtual
(find_package(Orvi COMPONENTS virtual)).")
set(CPACK_DEBIAN_COLOUR_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_COLOUR_RUNTIME_DESCRIPTION "colorimetry and colour files for the Orvi SDK
The colour library of the Orvi SDK: chromaticity, CIELAB, CIEDE2000,
correlated colour temperature and its distance from the Planckian locus, each
refusing a result that is not defined instead of giving a number.")
set(CPACK_DEBIAN_COLOUR_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_COLOUR_DEVELOPMENT_DESCRIPTION "colorimetry and colour files for the Orvi SDK (development files)
The headers orvi_colour.h and orvi_colour.hpp (C++), the link library, the
pkg-config file orvi-colour.pc and the CMake target Orvi::colour
(find_package(Orvi COMPONENTS colour)).")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python interface of the Orvi colorimeter SDK
The orvi package: instruments, measurements and the virtual instrument from
Python, through ctypes over the Orvi SDK's libraries.")
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_DESCRIPTION "SDK of the Orvi colorimeter (API reference)
The HTML reference of the Orvi SDK's headers: the C interfaces orvi.h,
orvi_virtual.h and orvi_colour.h and their C++ layers, with the guides to
measurement, calibration, file formats, the virtual instrument and platforms,
in /usr/share/doc/liborvi-doc/html.")
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
# The libraries register with ldconfig through its trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/ldconfig/triggers)
set(CPACK_DEBIAN_VIRTUAL_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/ldconfig/triggers)
set(CPACK_DEBIAN_COLOUR_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/ldconfig/triggers)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/python3-orvi/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/python3-orvi/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_COMPONENTS_ALL ${ORVI_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on other packages come from dpkg-shlibdeps (which finds our own libraries in the
# build tree; the dependencies between our packages are the component dependencies above); the
# libraries' shlibs files let packages built on ours do the same.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
foreach(component IN LISTS ORVI_PACKAGE_COMPONENTS)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${ORVI_DEB_${component}})
endforeach()

# Every Debian package carries its copyright file and changelog; a plain cmake --install does not.
# Manual pages are compressed in the packages only.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/compress_manual_pages.cmake)
  string(TIMESTAMP ORVI_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${changelog} @ONLY)
  execute_process(COMMAND gzip -9nkf ${changelog} COMMAND_ERROR_IS_FATAL ANY)
  foreach(component IN LISTS ORVI_PACKAGE_COMPONENTS)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog}.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ORVI_DEB_${component}}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()

include(CPack)
