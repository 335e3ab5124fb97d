# The native libraries: libfourier.so.1 and libfourier.a, and the installed
# package (headers, CMake config, pkg-config file).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(fourier SHARED $<TARGET_OBJECTS:fourier_objects>)
# Linked as C: the objects need no C++ runtime, so libstdc++ is not a dependency.
set_target_properties(fourier PROPERTIES LINKER_LANGUAGE C)
add_library(fourier_static STATIC $<TARGET_OBJECTS:fourier_objects>)
foreach(target fourier fourier_static)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()
set_target_properties(fourier PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME fourier)
set_target_properties(fourier_static PROPERTIES
  OUTPUT_NAME fourier
  EXPORT_NAME fourier_static)
# Only fourier() leaves the shared library.
target_link_options(fourier PRIVATE
  "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/fourier.map"
  "LINKER:--no-undefined")
set_property(TARGET fourier APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/fourier.map)
add_library(fourier::fourier ALIAS fourier)
add_library(fourier::fourier_static ALIAS fourier_static)

install(TARGETS fourier fourier_static EXPORT fourierTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/fourier.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(EXPORT fourierTargets NAMESPACE fourier:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fourier)
configure_package_config_file(cmake/fourierConfig.cmake.in
  ${PROJECT_BINARY_DIR}/fourierConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fourier)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fourierConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fourierConfig.cmake ${PROJECT_BINARY_DIR}/fourierConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/fourier)
# fourier.pc finds the package from its own directory (${pcfiledir}), so it
# stays right when `cmake --install --prefix`, DESTDIR or a move puts the
# files somewhere other than CMAKE_INSTALL_PREFIX. Absolute install
# directories leave nothing to relocate and are written as they are.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(FOURIER_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(FOURIER_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(FOURIER_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(FOURIER_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
  set(FOURIER_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(FOURIER_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(cmake/fourier.pc.in ${PROJECT_BINARY_DIR}/fourier.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fourier.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
