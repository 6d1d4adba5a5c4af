# The host adapters of examples/: the chart inside SDL2, Qt 6, GTK 4 and
# Dear ImGui programs. Each is a project of its own that a user copies; here
# each is built once, where its toolkit is found, and its test runs it.
add_subdirectory(examples/embed_sdl)
find_package(Qt6 QUIET COMPONENTS Widgets)
if(Qt6Widgets_FOUND)
    add_subdirectory(examples/embed_qt)
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(GTK4 QUIET gtk4)
endif()
if(GTK4_FOUND)
    add_subdirectory(examples/embed_gtk)
endif()
