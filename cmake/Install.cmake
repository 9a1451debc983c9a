# Installs the desktop game where a Linux desktop finds it, and packs it as a .deb with CPack:
#   bin/chainshot, share/chainshot/assets (with the fonts), a .desktop entry and an icon.
# The installed program finds its assets beside its bin folder (app/GameSession.cpp).
include(GNUInstallDirs)

install(TARGETS chainshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CHAINSHOT_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/chainshot/assets)
install(DIRECTORY ${CHAINSHOT_EXTRA_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/chainshot/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/chainshot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/chainshot.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chainshot)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Chainshot developers <dev@chainshot.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D domino puzzle: turn the ball, bounce the aim off mirrors, topple the chain")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; GL is loaded at run time by libepoxy.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
include(CPack)
