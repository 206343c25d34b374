# cpp-httplib, for the patch window's server on the loopback address: the target orvi_httplib.
# Native builds use Debian's libcpp-httplib-dev, whose header declares and whose shared library
# implements (its pkg-config flags give the header the library's own layout). Debian has no
# MinGW package of it, so the cross build uses the single header of Debian's cpp-httplib source
# package, header-only over Winsock; scripts/lib.sh fetches it and names it with
# -DORVI_HTTPLIB_SOURCE_DIR=<unpacked source>.
if(TARGET orvi_httplib)
  return()
endif()
add_library(orvi_httplib INTERFACE)
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/OrviDebianSource.cmake)
  orvi_debian_source(ORVI_HTTPLIB_SOURCE_DIR cpp-httplib httplib.h cpp-httplib)
  # Only the header, so that the cross compiler sees nothing else of the source tree.
  set(httplib_include ${CMAKE_BINARY_DIR}/httplib)
  file(MAKE_DIRECTORY ${httplib_include})
  file(CREATE_LINK ${ORVI_HTTPLIB_SOURCE_DIR}/httplib.h ${httplib_include}/httplib.h SYMBOLIC)
  target_include_directories(orvi_httplib SYSTEM INTERFACE ${httplib_include})
  target_link_libraries(orvi_httplib INTERFACE ws2_32)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(orvi_httplib INTERFACE PkgConfig::HTTPLIB)
endif()
