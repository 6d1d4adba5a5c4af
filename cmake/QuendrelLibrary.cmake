# libquendrel: what programs link. The rooms stay static libraries of their own
# (the tests and benchmarks link those, internals and all); the objects they
# compile are gathered here into one library, shared with BUILD_SHARED_LIBS and
# static otherwise, so a program links one library whichever it is.
#
#   quendrel_library   libquendrel.so.1 / libquendrel.a   (Quendrel::library)
#   quendrel_main      libquendrel_main.a: main() for framework programs, kept
#                      out of the library as SDL2main is (Quendrel::main)
#   quendrel_package   both, the one target programs link (Quendrel::quendrel)
#
# A program with a main() of its own may link Quendrel::quendrel all the same:
# the linker takes main() from an archive only when the program has none.

include_guard(GLOBAL)

# Every static library under platform/ and chart/ is a room; a room added
# later, or a file added to a room's list, is taken in without a change here.
function(quendrel_collect_rooms dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(rooms "")
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            list(APPEND rooms ${t})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        quendrel_collect_rooms(${sub} sub_rooms)
        list(APPEND rooms ${sub_rooms})
    endforeach()
    set(${out} ${rooms} PARENT_SCOPE)
endfunction()

set(QUENDREL_ROOMS "")
foreach(dir platform/core platform/gfx platform/res platform/win platform/dlg platform/backend
            platform/afx chart)
    quendrel_collect_rooms(${PROJECT_SOURCE_DIR}/${dir} rooms)
    list(APPEND QUENDREL_ROOMS ${rooms})
endforeach()

# The rooms' objects, without the entry point; and what the rooms link that is
# not one of them (SDL2, FreeType, ...), which the library links in their stead.
set(library_objects "")
set(library_dependencies "")
foreach(room ${QUENDREL_ROOMS})
    list(APPEND library_objects $<TARGET_OBJECTS:${room}>)
    get_target_property(links ${room} LINK_LIBRARIES)
    foreach(link ${links})
        if(NOT link IN_LIST QUENDREL_ROOMS AND NOT link STREQUAL "quendrel_warnings")
            list(APPEND library_dependencies ${link})
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES library_dependencies)
set(QUENDREL_MAIN_SOURCE ${QUENDREL_INCLUDE_ROOT}/platform/afx/window/afx_main.cpp)

add_library(quendrel_library "$<FILTER:${library_objects},EXCLUDE,/afx_main\\.cpp\\.o$>")
set_target_properties(quendrel_library PROPERTIES
    OUTPUT_NAME quendrel
    EXPORT_NAME library
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    LINKER_LANGUAGE CXX)
target_include_directories(quendrel_library PUBLIC
    $<BUILD_INTERFACE:${QUENDREL_INCLUDE_ROOT}> $<INSTALL_INTERFACE:include/quendrel>)
target_compile_features(quendrel_library PUBLIC cxx_std_20)
target_link_libraries(quendrel_library PRIVATE ${library_dependencies})

get_target_property(QUENDREL_LIBRARY_TYPE quendrel_library TYPE)
if(QUENDREL_LIBRARY_TYPE STREQUAL "SHARED_LIBRARY")
    # Exported: the global namespace (the chart, the framework classes and
    # their message maps, the Win32-shaped functions) and the few calls of
    # quendrel:: that code compiled into programs makes. Everything else of
    # quendrel:: stays inside; docs/packaging.md says why a version script.
    set(version_script ${PROJECT_SOURCE_DIR}/cmake/libquendrel.map)
    set_target_properties(quendrel_library PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        LINK_DEPENDS ${version_script})
    target_link_options(quendrel_library PRIVATE
        LINKER:--version-script=${version_script}
        LINKER:--no-undefined
        LINKER:--as-needed)
endif()

add_library(quendrel_main STATIC ${QUENDREL_MAIN_SOURCE})
set_target_properties(quendrel_main PROPERTIES
    EXPORT_NAME main
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    POSITION_INDEPENDENT_CODE ON)
target_link_libraries(quendrel_main PUBLIC quendrel_library PRIVATE $<BUILD_INTERFACE:quendrel_warnings>)

add_library(quendrel_package INTERFACE)
set_target_properties(quendrel_package PROPERTIES EXPORT_NAME quendrel)
target_link_libraries(quendrel_package INTERFACE quendrel_main quendrel_library)

# The names a project that has Quendrel as a subdirectory uses, the same as
# those of the installed package.
add_library(Quendrel::library ALIAS quendrel_library)
add_library(Quendrel::main ALIAS quendrel_main)
add_library(Quendrel::quendrel ALIAS quendrel_package)

# quendrel_link_library(<program>): a program built here links libquendrel in
# place of the rooms it names, so that in a shared build it uses the installed
# libquendrel.so.1 rather than a copy of its own. The tests keep the rooms.
function(quendrel_link_library program)
    get_target_property(links ${program} LINK_LIBRARIES)
    set(kept "")
    set(replaced FALSE)
    foreach(link ${links})
        if(link IN_LIST QUENDREL_ROOMS)
            set(replaced TRUE)
        else()
            list(APPEND kept ${link})
        endif()
    endforeach()
    if(replaced OR NOT "quendrel_package" IN_LIST kept)
        set_property(TARGET ${program} PROPERTY LINK_LIBRARIES ${kept} quendrel_package)
    endif()
    foreach(link ${kept})
        if(TARGET ${link})
            get_target_property(interface ${link} INTERFACE_LINK_LIBRARIES)
            foreach(item ${interface})
                if(item IN_LIST QUENDREL_ROOMS)
                    message(WARNING "${program} links ${link}, which brings the static room "
                        "${item} beside libquendrel: build ${link}'s sources into ${program}")
                endif()
            endforeach()
        endif()
    endforeach()
endfunction()
