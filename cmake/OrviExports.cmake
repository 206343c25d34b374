# Only the interface's functions leave a shared library. Hidden visibility does most of it; the
# linker rules below also keep out what the compiler exports on its own (with hidden visibility,
# instantiations of standard-library templates still come out with default visibility).
function(orvi_limit_exports target)
  if(WIN32)
    # Without this, a DLL with no dllexport at all would export every global symbol.
    target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
  elseif(APPLE)
    target_link_options(${target} PRIVATE "-Wl,-exported_symbol,_Orvi*" "-Wl,-exported_symbol,__Z*Orvi*")
  else()
    set(map ${PROJECT_SOURCE_DIR}/cmake/orvi_exports.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()
