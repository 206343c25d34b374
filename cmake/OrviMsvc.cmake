# For applications built with MSVC: they import the interface's two C++-linkage functions under
# MSVC's decoration and link against an MSVC import library. orvi.dll exports both decorations of
# the same functions (the MSVC names come from clang in MSVC mode on our own header), and the
# build writes each DLL's .def file beside it and its MSVC import library (name.lib) into lib/.
find_program(ORVI_CLANG_MSVC NAMES clang++-14 clang++ NO_CMAKE_FIND_ROOT_PATH)
find_program(ORVI_LLVM_NM NAMES llvm-nm-14 llvm-nm NO_CMAKE_FIND_ROOT_PATH)
find_program(ORVI_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool NO_CMAKE_FIND_ROOT_PATH)
set(tools_found OFF)
if(ORVI_CLANG_MSVC AND ORVI_LLVM_NM AND ORVI_DLLTOOL)
  set(tools_found ON)
endif()
# On where the tools are; a build that asks for it without them fails (CI asks for it).
option(ORVI_MSVC_IMPORT_LIBRARIES
       "Give the DLLs MSVC's names, .def files and MSVC import libraries (needs clang-14, llvm-14)"
       ${tools_found})
if(NOT ORVI_MSVC_IMPORT_LIBRARIES)
  return()
endif()
if(NOT tools_found)
  message(FATAL_ERROR "ORVI_MSVC_IMPORT_LIBRARIES needs clang-14, llvm-14 (llvm-nm, llvm-dlltool): "
                      "install clang-14 lld-14 llvm-14, or configure with "
                      "-DORVI_MSVC_IMPORT_LIBRARIES=OFF")
endif()

# The undefined symbols of the probe compiled by one compiler.
function(orvi_probe_symbols out compiler nm target_flag)
  set(object ${PROJECT_BINARY_DIR}/msvc_names/${out}.obj)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/msvc_names)
  execute_process(
    COMMAND ${compiler} ${target_flag} -std=c++20 -DORVI_STATIC -I${PROJECT_SOURCE_DIR}/include -c
            ${PROJECT_SOURCE_DIR}/cmake/msvc_names_probe.cpp -o ${object}
    RESULT_VARIABLE compiled ERROR_VARIABLE errors)
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "Compiling the decoration probe failed:\n${errors}")
  endif()
  execute_process(COMMAND ${nm} --undefined-only ${object} OUTPUT_VARIABLE symbols)
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

orvi_probe_symbols(msvc_symbols ${ORVI_CLANG_MSVC} ${ORVI_LLVM_NM} --target=x86_64-pc-windows-msvc)
orvi_probe_symbols(gnu_symbols ${CMAKE_CXX_COMPILER} ${CMAKE_NM} "")
string(REGEX MATCHALL "[?]Orvi[A-Za-z0-9_]+@@[^ \n]*" msvc_names "${msvc_symbols}")
string(REGEX MATCHALL "_Z[0-9]+Orvi[A-Za-z0-9_]*" gnu_names "${gnu_symbols}")

# "MSVC name = GNU name" for each function: the .def file that adds the MSVC exports.
set(ORVI_MSVC_NAMES "")
set(aliases "EXPORTS\n")
foreach(msvc IN LISTS msvc_names)
  string(REGEX REPLACE "^[?](Orvi[A-Za-z0-9_]+)@@.*" "\\1" base "${msvc}")
  string(LENGTH "${base}" length)
  foreach(gnu IN LISTS gnu_names)
    if(gnu MATCHES "^_Z${length}${base}")
      string(APPEND aliases "    ${msvc} = ${gnu}\n")
      list(APPEND ORVI_MSVC_NAMES "${msvc}")
    endif()
  endforeach()
endforeach()
if(NOT ORVI_MSVC_NAMES)
  message(FATAL_ERROR "No MSVC decorations found in:\n${msvc_symbols}")
endif()
set(ORVI_MSVC_ALIASES ${PROJECT_BINARY_DIR}/msvc_names/orvi_msvc_aliases.def)
file(WRITE ${ORVI_MSVC_ALIASES} "${aliases}")

# The DLL's .def file (every export, from the linker) beside it and its MSVC import library.
function(orvi_msvc_import_library target)
  set(linker_def ${PROJECT_BINARY_DIR}/msvc_names/${target}-linker.def)
  target_link_options(${target} PRIVATE -Wl,--output-def,${linker_def})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DLINKER_DEF=${linker_def} -DDLL=$<TARGET_FILE_NAME:${target}>
            -DDEF=$<TARGET_FILE_DIR:${target}>/${target}.def
            -DIMPORT_LIBRARY=${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${target}.lib
            -DDLLTOOL=${ORVI_DLLTOOL} -P ${PROJECT_SOURCE_DIR}/cmake/OrviDefFile.cmake
    VERBATIM)
endfunction()
