# The host adapters of examples/: the chart inside SDL2, Qt 6, GTK 4 and
# Dear ImGui programs. Each is a project of its own that a user copies; here
# each is built once, where its toolkit is found, and its test runs it.
# The ThreadSanitizer build runs only the tests that use threads, and the
# toolkits' own loops are not built for it: the adapters are left out there.
if(QUENDREL_TSAN)
    return()
endif()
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
if(PkgConfig_FOUND)
    pkg_check_modules(IMGUI QUIET imgui)
endif()
find_package(OpenGL QUIET)
if(IMGUI_FOUND AND OpenGL_OpenGL_FOUND)
    add_subdirectory(examples/embed_imgui)
endif()
