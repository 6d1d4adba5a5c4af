# What puts the programs into a desktop's menu and into man: their desktop
# entries, the icon in the hicolor theme (drawn by demo/res/make_icon.py, the same
# picture as the resource icon), and the man pages. All of it belongs to the
# component "programs" (the Debian package quendrel). quendrel-plot's entry
# is installed when its target is part of the build.

set(programs "")
if(TARGET quendrel)
    list(APPEND programs quendrel)
endif()
if(TARGET quendrel-plot)
    list(APPEND programs quendrel-plot)
endif()
if(NOT programs)
    return()
endif()

foreach(program ${programs})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
endforeach()
# The demonstration's man page; quendrel-plot installs its own.
if(TARGET quendrel)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/quendrel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

foreach(size 16 32 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/demo/res/hicolor/${size}x${size}/apps/quendrel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        COMPONENT programs)
endforeach()
