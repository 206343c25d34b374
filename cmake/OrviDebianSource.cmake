# The unpacked source package of a library Debian has no MinGW package of, for the cross build:
# the cache variable VARIABLE names its folder, which must hold the file MARKER. scripts/lib.sh
# fetches Debian's source package PACKAGE and names the folder; NAME is the library in messages.
function(orvi_debian_source variable package marker name)
  set(${variable} "" CACHE PATH "Unpacked ${name} source tree for the cross build")
  if(NOT EXISTS "${${variable}}/${marker}")
    message(FATAL_ERROR "The cross build needs the ${name} sources: configure with "
                        "-D${variable}=<folder> (scripts/test windows fetches Debian's "
                        "${package} source package and names it).")
  endif()
endfunction()
