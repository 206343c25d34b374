# Link rules of the shared libraries. Only the interface's functions leave them: hidden visibility
# does most of it, the linker rules below also keep out what the compiler exports on its own
# (instantiations of standard-library templates keep default visibility). Every symbol must
# resolve when the library is linked, on Linux as on Windows, not only when a program loads it.
function(orvi_shared_library_rules target)
  if(WIN32)
    # Without this, a DLL with no dllexport at all would export every global symbol.
    target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
  elseif(APPLE)
    target_link_options(${target} PRIVATE "-Wl,-exported_symbol,_Orvi*" "-Wl,-exported_symbol,_Orvc*"
                        "-Wl,-exported_symbol,__Z*Orvi*"
                        -Wl,-undefined,error)
  else()
    set(map ${PROJECT_SOURCE_DIR}/cmake/orvi_exports.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()
