# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package with a library under /usr/lib maintainer scripts that
# call ldconfig; Debian runs ldconfig through the dpkg trigger that the
# library's package declares (packaging/triggers), and such scripts are then
# only in the way. They are taken out of libquendrel1 here; nothing else in
# the package changes.
foreach(deb ${CPACK_PACKAGE_FILES})
    if(NOT deb MATCHES "/libquendrel1_[^/]*\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
