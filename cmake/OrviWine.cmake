# Running the Windows build's programs under Wine: every test program starts through
# CMAKE_CROSSCOMPILING_EMULATOR with a Wine prefix inside the build tree.
find_program(ORVI_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine
             NO_CMAKE_FIND_ROOT_PATH)
find_program(ORVI_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine
             /usr/lib/x86_64-linux-gnu/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT ORVI_WINE64 OR NOT ORVI_WINESERVER)
  message(STATUS "Wine not found: the Windows programs can be built but not run here")
  return()
endif()

set(ORVI_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
# mscoree/mshtml off: a fresh prefix would otherwise ask to download Mono and Gecko.
set(ORVI_WINE_ENV WINEPREFIX=${ORVI_WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${ORVI_WINE_ENV} ${ORVI_WINE64})

# The first start of Wine creates the prefix (several seconds); the build does it once so that
# the tests do not race to create it.
add_custom_command(
  OUTPUT ${ORVI_WINE_PREFIX}/system.reg
  COMMAND ${CMAKE_COMMAND} -E env ${ORVI_WINE_ENV} ${ORVI_WINE64} wineboot --init
  COMMAND ${CMAKE_COMMAND} -E env ${ORVI_WINE_ENV} ${ORVI_WINESERVER} -w
  COMMENT "Creating the Wine prefix"
  VERBATIM)
add_custom_target(orvi_wine_prefix ALL DEPENDS ${ORVI_WINE_PREFIX}/system.reg)

# One persistent Wine server for each CTest run (ctest, ctest -R/-L, --repeat alike): CTest reads
# CTestCustom.cmake from the top of the build tree and runs these before the first test and after
# the last, also when tests fail or time out.
function(orvi_wine_server_command action out)
  set(words ${CMAKE_COMMAND} -E env ${ORVI_WINE_ENV} ${PROJECT_SOURCE_DIR}/cmake/orvi_wine_server.sh
            ${action} ${ORVI_WINESERVER} ${ORVI_WINE64})
  list(JOIN words "\" \"" line)
  set(${out} "\"${line}\"" PARENT_SCOPE)
endfunction()
if(PROJECT_IS_TOP_LEVEL)
  orvi_wine_server_command(start start)
  orvi_wine_server_command(stop stop)
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
       "set(CTEST_CUSTOM_PRE_TEST [[${start}]])\nset(CTEST_CUSTOM_POST_TEST [[${stop}]])\n")
endif()
