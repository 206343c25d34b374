# Every shared library carries the project version: the SONAME (liborvi.so.<major>) and file name
# on Linux and macOS, a version resource in the DLL on Windows.
function(orvi_set_library_version target description)
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(WIN32)
    set(ORVI_RC_NAME ${target})
    set(ORVI_RC_FILE ${target}.dll)
    set(ORVI_RC_DESCRIPTION "${description}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/orvi_version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
  endif()
endfunction()
