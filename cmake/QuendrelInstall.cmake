# Installs the chart and the platform as a CMake package: headers under
# include/quendrel (by their path from the repository root), the static
# libraries, and Quendrel::quendrel, one target that brings everything a
# program needs to show charts in real windows (or headless with
# QUENDREL_BACKEND=headless).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(quendrel_install_targets quendrel_warnings)
foreach(t quendrel_core quendrel_gfx quendrel_res quendrel_win quendrel_dlg
          quendrel_backend_headless quendrel_backend_sdl quendrel_afx_gdi quendrel_afx_window
          quendrel_afx_dialog quendrel_afx_platform quendrel_afx_main quendrel_chart_model
          quendrel_chart)
    if(TARGET ${t})
        list(APPEND quendrel_install_targets ${t})
    endif()
endforeach()

# The program of the same name is the demonstration; the package's target is
# exported as Quendrel::quendrel all the same.
add_library(quendrel_package INTERFACE)
set_target_properties(quendrel_package PROPERTIES EXPORT_NAME quendrel)
foreach(t quendrel_chart quendrel_afx_dialog quendrel_afx_platform quendrel_afx_main quendrel_backend_sdl
          quendrel_backend_headless)
    if(TARGET ${t})
        target_link_libraries(quendrel_package INTERFACE ${t})
    endif()
endforeach()
list(APPEND quendrel_install_targets quendrel_package)

install(TARGETS ${quendrel_install_targets} EXPORT QuendrelTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quendrel)

install(DIRECTORY chart platform DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quendrel
    FILES_MATCHING PATTERN "*.h")

install(EXPORT QuendrelTargets NAMESPACE Quendrel::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quendrel)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuendrelConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/QuendrelConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quendrel)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuendrelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuendrelConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QuendrelConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quendrel)
