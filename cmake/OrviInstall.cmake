# cmake --install: the libraries, the headers, the orvi tool and its man page, the CMake package
# (Orvi::orvi, Orvi::virtual, Orvi::colour), pkg-config files, the Python package and, on Linux, the udev rule.
# Every rule names its component, one per package of cmake/OrviPackaging.cmake:
#   runtime              liborvi.so.1 / orvi.dll
#   development          orvi.h, the unversioned link or import library, orvi.pc, the CMake package
#   tools                the orvi tool, its man page, its udev rule
#   virtual_runtime      liborvi-virtual.so.1 / orvi-virtual.dll
#   virtual_development  orvi_virtual.h, its link or import library, orvi-virtual.pc, Orvi::virtual
#   colour_runtime       liborvi-colour.so.1 / orvi-colour.dll
#   colour_development   orvi_colour.h(pp), its link or import library, orvi-colour.pc, Orvi::colour
#   python               the orvi Python package
#   doc                  the HTML API reference (with ORVI_BUILD_DOCS)
include(CMakePackageConfigHelpers)

# Relative to the install prefix unless absolute; udev reads /usr/lib/udev/rules.d and
# /etc/udev/rules.d, not /usr/local.
set(ORVI_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the udev rule for the instrument is installed")
set(ORVI_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvi)

set_target_properties(orvi-virtual PROPERTIES EXPORT_NAME virtual)
set_target_properties(orvi-colour PROPERTIES EXPORT_NAME colour)
target_include_directories(orvi INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# liborvi-virtual and liborvi-colour find liborvi next to themselves; the tool finds all three in
# the library folder.
if(APPLE)
  set_target_properties(orvi-virtual orvi-colour PROPERTIES INSTALL_RPATH @loader_path)
elseif(NOT WIN32)
  set_target_properties(orvi-virtual orvi-colour PROPERTIES INSTALL_RPATH $ORIGIN)
endif()

install(TARGETS orvi EXPORT OrviTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(TARGETS orvi-virtual EXPORT OrviVirtualTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT virtual_runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT virtual_runtime
          NAMELINK_COMPONENT virtual_development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT virtual_development)
install(TARGETS orvi-colour EXPORT OrviColourTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT colour_runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT colour_runtime
          NAMELINK_COMPONENT colour_development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT colour_development)
if(TARGET orvi_tool)
  if(APPLE)
    set_target_properties(orvi_tool PROPERTIES INSTALL_RPATH @executable_path/../${CMAKE_INSTALL_LIBDIR})
  elseif(NOT WIN32)
    set_target_properties(orvi_tool PROPERTIES INSTALL_RPATH $ORIGIN/../${CMAKE_INSTALL_LIBDIR})
  endif()
  install(TARGETS orvi_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  if(ORVI_MANPAGE)
    install(FILES ${ORVI_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endif()
endif()
if(WIN32 AND ORVI_MSVC_IMPORT_LIBRARIES)
  # For MSVC: each DLL's .def file beside it, its import library with the MinGW one.
  install(FILES $<TARGET_FILE_DIR:orvi>/orvi.def DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT development)
  install(FILES ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/orvi.lib DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT development)
  install(FILES $<TARGET_FILE_DIR:orvi-virtual>/orvi-virtual.def DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT virtual_development)
  install(FILES ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/orvi-virtual.lib
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT virtual_development)
  install(FILES $<TARGET_FILE_DIR:orvi-colour>/orvi-colour.def DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT colour_development)
  install(FILES ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/orvi-colour.lib
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT colour_development)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/orvi.h ${PROJECT_SOURCE_DIR}/include/orvi.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/orvi_virtual.h ${PROJECT_SOURCE_DIR}/include/orvi_virtual.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT virtual_development)
install(FILES ${PROJECT_SOURCE_DIR}/include/orvi_colour.h ${PROJECT_SOURCE_DIR}/include/orvi_colour.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT colour_development)

# Orvi::virtual and Orvi::colour have export files of their own, shipped with their headers; the
# package file includes each when it is there (find_package(Orvi COMPONENTS virtual colour)).
install(EXPORT OrviTargets NAMESPACE Orvi:: DESTINATION ${ORVI_CMAKE_PACKAGE_DIR}
        COMPONENT development)
install(EXPORT OrviVirtualTargets NAMESPACE Orvi:: DESTINATION ${ORVI_CMAKE_PACKAGE_DIR}
        COMPONENT virtual_development)
install(EXPORT OrviColourTargets NAMESPACE Orvi:: DESTINATION ${ORVI_CMAKE_PACKAGE_DIR}
        COMPONENT colour_development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrviConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrviConfig.cmake INSTALL_DESTINATION ${ORVI_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrviConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrviConfig.cmake ${PROJECT_BINARY_DIR}/OrviConfigVersion.cmake
        DESTINATION ${ORVI_CMAKE_PACKAGE_DIR} COMPONENT development)

# pkg-config files locate the prefix (the build tree's their libraries) from their own folder, so
# the tree can be moved.
file(RELATIVE_PATH ORVI_PC_PREFIX_FROM_PCFILEDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ORVI_PC_PREFIX_FROM_PCFILEDIR "${ORVI_PC_PREFIX_FROM_PCFILEDIR}")
function(orvi_add_pkg_config name library description requires component)
  set(ORVI_PC_NAME ${name})
  set(ORVI_PC_LIBRARY ${library})
  set(ORVI_PC_DESCRIPTION "${description}")
  set(ORVI_PC_REQUIRES "${requires}")
  # The installed file, and one in the build tree for building against the tree in place.
  set(ORVI_PC_PREFIX "\${pcfiledir}/${ORVI_PC_PREFIX_FROM_PCFILEDIR}")
  set(ORVI_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(ORVI_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/orvi.pc.in
                 ${PROJECT_BINARY_DIR}/pkgconfig-install/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig-install/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
  file(RELATIVE_PATH ORVI_PC_LIBDIR ${PROJECT_BINARY_DIR} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  set(ORVI_PC_PREFIX "\${pcfiledir}")
  set(ORVI_PC_LIBDIR "\${prefix}/${ORVI_PC_LIBDIR}")
  set(ORVI_PC_INCLUDEDIR "${PROJECT_SOURCE_DIR}/include")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/orvi.pc.in ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
endfunction()
orvi_add_pkg_config(orvi orvi "Host-side SDK of the Orvi colorimeter" "" development)
orvi_add_pkg_config(orvi-virtual orvi-virtual "Virtual Orvi colorimeter for the Orvi SDK" orvi
                    virtual_development)
orvi_add_pkg_config(orvi-colour orvi-colour "Colorimetry and colour files for the Orvi SDK" orvi
                    colour_development)

set(ORVI_PYTHON_INSTALL_DIR lib/python3/dist-packages CACHE STRING
    "Where the orvi Python package is installed, relative to the prefix unless absolute")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/python/orvi DESTINATION ${ORVI_PYTHON_INSTALL_DIR}
        COMPONENT python PATTERN __pycache__ EXCLUDE)

# The installed Python package learns where this install keeps the libraries and their file names
# (by SONAME), so it loads them without ORVI_LIBRARY_DIR.
if(WIN32)
  set(ORVI_PYTHON_LIBRARY_DIR ${CMAKE_INSTALL_BINDIR})
  set(ORVI_PYTHON_LIBRARY_FILE TARGET_FILE_NAME)
else()
  set(ORVI_PYTHON_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR})
  set(ORVI_PYTHON_LIBRARY_FILE TARGET_SONAME_FILE_NAME)
endif()
if(IS_ABSOLUTE "${ORVI_PYTHON_INSTALL_DIR}")
  set(ORVI_PYTHON_LIBRARY_DIR ${CMAKE_INSTALL_PREFIX}/${ORVI_PYTHON_LIBRARY_DIR})
else()
  file(RELATIVE_PATH ORVI_PYTHON_LIBRARY_DIR /${ORVI_PYTHON_INSTALL_DIR}/orvi /${ORVI_PYTHON_LIBRARY_DIR})
endif()
set(ORVI_PYTHON_CORE_FILE "$<${ORVI_PYTHON_LIBRARY_FILE}:orvi>")
set(ORVI_PYTHON_VIRTUAL_FILE "$<${ORVI_PYTHON_LIBRARY_FILE}:orvi-virtual>")
set(ORVI_PYTHON_COLOUR_FILE "$<${ORVI_PYTHON_LIBRARY_FILE}:orvi-colour>")
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvi_install_location.py.in
               ${PROJECT_BINARY_DIR}/python/orvi_install_location.py.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/python/_install_location.py
     INPUT ${PROJECT_BINARY_DIR}/python/orvi_install_location.py.in)
install(FILES ${PROJECT_BINARY_DIR}/python/_install_location.py
        DESTINATION ${ORVI_PYTHON_INSTALL_DIR}/orvi COMPONENT python)
# Its distribution metadata, as pip would write it: importlib.metadata.version("orvi") and pip list
# give the project version.
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvi_python_metadata.in
               ${PROJECT_BINARY_DIR}/python/METADATA @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/python/METADATA
        DESTINATION ${ORVI_PYTHON_INSTALL_DIR}/orvi-${PROJECT_VERSION}.dist-info COMPONENT python)

if(ORVI_BUILD_DOCS)
  install(DIRECTORY ${ORVI_REFERENCE_HTML}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/liborvi-doc/html
          COMPONENT doc)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/70-orvi.rules DESTINATION ${ORVI_UDEV_RULES_DIR}
          COMPONENT tools)
endif()
