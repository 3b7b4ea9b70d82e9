# make package: a Debian package of what cmake --install installs, under /usr.

# What Debian wants of every package: the copyright and the changelog.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz COMMAND gzip -9 -n -f -k changelog DEPENDS
    ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(corvane_changelog ALL DEPENDS changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvane Panels developers <corvane-panels@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration and control panels of the Corvane DNS server")
set(CPACK_PACKAGE_DESCRIPTION
    "The beginner and advanced database panels edit the server's boot file
(named.boot) and its zone files; the controls panel drives the running
service, which is BIND 9's named. The corvane command-line tool does the
same work for scripts and for servers without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps, and what they run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, qt6-qpa-plugins, bind9, bind9-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
