# Debian packages made with CPack (cpack -G DEB in a build, or the "package"
# presets): one package for each install component.
#
#   libquendrel1      component runtime       the shared library
#   libquendrel-dev   component development   headers, quendrel_main, the
#                                             development symlink, the CMake
#                                             package and quendrel.pc
#   quendrel          component programs      the demonstration (and
#                                             quendrel-plot), man pages,
#                                             desktop entries, icons
#
# Dependencies on other packages are computed by dpkg-shlibdeps; the only
# ones written here are those between the three packages and the fonts the
# library asks for by name. docs/packaging.md has the lintian report.
#
# The packages are made from a shared build (BUILD_SHARED_LIBS=ON, as the
# "package" presets configure it): a static libquendrel has no runtime package.
if(NOT QUENDREL_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
    return()
endif()

set(QUENDREL_PACKAGE_MAINTAINER "Quendrel developers <dev@quendrel.invalid>" CACHE STRING
    "Maintainer field of the Debian packages")
set(QUENDREL_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(QUENDREL_PACKAGE_SOURCE quendrel)
set(QUENDREL_PACKAGE_DEBIAN_VERSION ${PROJECT_VERSION}-${QUENDREL_PACKAGE_RELEASE})

# Every package carries its copyright file and the changelog in its own
# documentation folder, as Debian's policy asks.
set(package_of_runtime libquendrel1)
set(package_of_development libquendrel-dev)
set(package_of_programs quendrel)
foreach(component runtime development programs)
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${package_of_${component}})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc_dir}
        COMPONENT ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian DESTINATION ${doc_dir}
        COMPONENT ${component})
endforeach()

# Debian wants man pages and changelogs compressed with gzip -9n (no name,
# no time stamp, so that the same sources give the same package). Done once
# the components' own rules have run, so that a man page some other part of
# the build installs (quendrel-plot's) is compressed too.
install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(GLOB_RECURSE uncompressed LIST_DIRECTORIES false
        \"\${root}/${CMAKE_INSTALL_MANDIR}/*.[1-9]\"
        \"\${root}/${CMAKE_INSTALL_DATADIR}/doc/*/changelog.Debian\")
    foreach(file \${uncompressed})
        execute_process(COMMAND gzip -9nf \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()"
    ALL_COMPONENTS)

set(CPACK_PACKAGE_NAME ${QUENDREL_PACKAGE_SOURCE})
set(CPACK_PACKAGE_VENDOR "the Quendrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUENDREL_PACKAGE_MAINTAINER})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development programs)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUENDREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUENDREL_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE ${QUENDREL_PACKAGE_SOURCE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own library is found in the build while dpkg-shlibdeps runs
# on the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libquendrel1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Only libquendrel1 holds a shared library, so only it gets a shlibs file.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Fonts asked for by name: Liberation Sans and Mono for the stock fonts,
# DejaVu Sans Condensed for the dialogs' font.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-extra")
# ldconfig runs through dpkg's trigger, not from maintainer scripts (those
# CPack writes are taken out again once the packages are built).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/without-ldconfig-scripts.cmake)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "strip-chart control for desktop C++ programs (library)
Quendrel is a reusable strip-chart control: a child window that shows a
trace of numeric samples scrolling from right to left against a fixed
vertical scale. It comes with the framework classes and the drawing and
window services it runs on: a software rasteriser, FreeType fonts, SDL2
desktop windows and a headless backend.

This package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquendrel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libquendrel1 (= ${QUENDREL_PACKAGE_DEBIAN_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "strip-chart control for desktop C++ programs (development files)
Quendrel is a reusable strip-chart control: a child window that shows a
trace of numeric samples scrolling from right to left against a fixed
vertical scale, with the framework classes it is written in.

This package contains the headers, the entry point for framework
programs (quendrel_main), the CMake package (find_package(Quendrel)) and
the pkg-config file (quendrel.pc).")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME quendrel)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION x11)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "strip-chart control for desktop C++ programs (programs)
Quendrel is a reusable strip-chart control: a child window that shows a
trace of numeric samples scrolling from right to left against a fixed
vertical scale.

This package contains the demonstration program, a dialog with one chart
fed with random samples.")
if(TARGET quendrel-plot)
    string(APPEND CPACK_COMPONENT_PROGRAMS_DESCRIPTION "

It also contains quendrel-plot, which shows the numbers of a file, a pipe
or a serial line as a live strip chart.")
endif()
# The programs link libquendrel.so.1 of this same build, which
# dpkg-shlibdeps does not know as a package yet.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libquendrel1 (= ${QUENDREL_PACKAGE_DEBIAN_VERSION})")

# Each package's description begins with its own synopsis: CPack puts the
# project's summary in front of it unless the summary is CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

include(CPack)
