# Installs libquendrel for other projects: the library (component "runtime"),
# and for building against it (component "development") the headers under
# include/quendrel (by their path from the repository root), quendrel_main,
# the development symlink, the CMake package (Quendrel::quendrel, with
# Quendrel::library and Quendrel::main) and quendrel.pc for pkg-config.
# Both work for a shared and for a static libquendrel.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS quendrel_library quendrel_main quendrel_package EXPORT QuendrelTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
        NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quendrel)

install(DIRECTORY chart platform DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quendrel
    COMPONENT development
    FILES_MATCHING PATTERN "*.h")

# A static libquendrel hands on what it links (SDL2, FreeType, ...): the
# package finds those again, and quendrel.pc requires them. A shared one keeps
# them to itself.
set(QUENDREL_CONFIG_DEPENDENCIES "")
set(QUENDREL_PC_REQUIRES "")
if(NOT QUENDREL_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
    # The pkg-config names of the CMake packages the rooms find.
    set(pc_name_SDL2 sdl2)
    set(pc_name_Freetype freetype2)
    set(pc_name_Fontconfig fontconfig)
    set(pc_name_PNG libpng)
    set(pc_name_X11 x11)
    get_target_property(dependencies quendrel_library LINK_LIBRARIES)
    set(packages "")
    foreach(dependency ${dependencies})
        if(dependency MATCHES "^([A-Za-z0-9_]+)::")
            list(APPEND packages ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    foreach(package ${packages})
        string(APPEND QUENDREL_CONFIG_DEPENDENCIES "find_dependency(${package})\n")
        if(DEFINED pc_name_${package})
            list(APPEND QUENDREL_PC_REQUIRES ${pc_name_${package}})
        elseif(NOT package STREQUAL "Threads")
            message(WARNING "quendrel.pc: no pkg-config name known for ${package}")
        endif()
    endforeach()
    list(JOIN QUENDREL_PC_REQUIRES " " QUENDREL_PC_REQUIRES)
endif()

set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quendrel)
install(EXPORT QuendrelTargets NAMESPACE Quendrel:: DESTINATION ${cmake_dir}
    COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuendrelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QuendrelConfig.cmake
    INSTALL_DESTINATION ${cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuendrelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuendrelConfig.cmake
              ${PROJECT_BINARY_DIR}/QuendrelConfigVersion.cmake
    DESTINATION ${cmake_dir} COMPONENT development)

# quendrel.pc names the prefix it is installed under, which is known only at
# install time (cmake --install --prefix, or CPack's staging).
set(QUENDREL_PC_PREFIX "@QUENDREL_PC_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quendrel.pc.in ${PROJECT_BINARY_DIR}/quendrel.pc.in @ONLY)
install(CODE "
    set(QUENDREL_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${PROJECT_BINARY_DIR}/quendrel.pc.in\"
        \"${PROJECT_BINARY_DIR}/pkgconfig/quendrel.pc\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/pkgconfig/quendrel.pc\"
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")"
    COMPONENT development)
