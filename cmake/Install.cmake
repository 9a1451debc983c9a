# Installs the desktop game as a Debian games package lays it out, and packs it as a .deb with CPack:
#   games/chainshot                      the program
#   share/games/chainshot/assets         its assets, the fonts as links into Debian's font packages
#   share/applications, share/metainfo   the desktop entry and its AppStream record
#   share/icons/hicolor                  the icon, 16 to 512 px and scalable
#   share/man/man6, share/doc/chainshot  the manual page, the copyright and the changelog
# The installed program finds its assets from its own folder (CHAINSHOT_INSTALLED_ASSETS, app/GameSession.cpp).
# The developer scenes (AdsTest, UiDemo, TestLevel, Demo and the build list dev) stay in the build.
set(CHAINSHOT_INSTALL_BINDIR games CACHE STRING "Folder of the installed program, under the prefix")
set(CHAINSHOT_INSTALL_DATADIR share/games/chainshot CACHE STRING "Folder of the installed data, under the prefix")
set(CHAINSHOT_INSTALL_DOCDIR share/doc/chainshot)

# The way from the program's folder to its assets, relative, so it holds under any prefix.
file(RELATIVE_PATH CHAINSHOT_INSTALLED_ASSETS /prefix/${CHAINSHOT_INSTALL_BINDIR}
  /prefix/${CHAINSHOT_INSTALL_DATADIR}/assets)
target_compile_definitions(chainshot_app PRIVATE CHAINSHOT_INSTALLED_ASSETS="${CHAINSHOT_INSTALLED_ASSETS}")

install(TARGETS chainshot RUNTIME DESTINATION ${CHAINSHOT_INSTALL_BINDIR})
set(CHAINSHOT_DEVELOPER_SCENES "/scenes/(AdsTest|UiDemo|TestLevel|Demo|dev)\\.json$")
install(DIRECTORY ${CHAINSHOT_ASSET_DIR}/ DESTINATION ${CHAINSHOT_INSTALL_DATADIR}/assets
  REGEX "${CHAINSHOT_DEVELOPER_SCENES}" EXCLUDE)
# What the build adds to the assets but the fonts, which stay in their Debian packages: each font is a link
# from the assets to the font package's file, relative under /usr (the package, also unpacked into a scratch
# root), absolute under another prefix (~/.local).
install(DIRECTORY ${CHAINSHOT_EXTRA_ASSET_DIR}/ DESTINATION ${CHAINSHOT_INSTALL_DATADIR}/assets
  PATTERN fonts EXCLUDE)
foreach(font ${CHAINSHOT_FONT_FILES})
  cmake_path(GET font FILENAME name)
  file(RELATIVE_PATH relative /usr/${CHAINSHOT_INSTALL_DATADIR}/assets/fonts ${font})
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CHAINSHOT_INSTALL_DATADIR}/assets/fonts\")
    set(target \"${font}\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(target \"${relative}\")
    endif()
    message(STATUS \"Installing: \${folder}/${name} -> \${target}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK \"\${target}\" \"\${folder}/${name}\" SYMBOLIC)")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.chainshot.Chainshot.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.chainshot.Chainshot.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/chainshot.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/scalable/chainshot.svg DESTINATION share/icons/hicolor/scalable/apps)

# The manual page and the changelog, compressed as Debian ships them (gzip -9n: no name, no time).
find_program(CHAINSHOT_GZIP gzip REQUIRED)
set(CHAINSHOT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${CHAINSHOT_PACKAGING_OUT}/chainshot.6.gz ${CHAINSHOT_PACKAGING_OUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CHAINSHOT_PACKAGING_OUT}
  COMMAND ${CHAINSHOT_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/chainshot.6 > ${CHAINSHOT_PACKAGING_OUT}/chainshot.6.gz
  COMMAND ${CHAINSHOT_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CHAINSHOT_PACKAGING_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/chainshot.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(chainshot_packaging_docs ALL
  DEPENDS ${CHAINSHOT_PACKAGING_OUT}/chainshot.6.gz ${CHAINSHOT_PACKAGING_OUT}/changelog.gz)
install(FILES ${CHAINSHOT_PACKAGING_OUT}/chainshot.6.gz DESTINATION share/man/man6)
install(FILES ${CHAINSHOT_PACKAGING_OUT}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CHAINSHOT_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chainshot)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Chainshot developers <dev@chainshot.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D domino puzzle: bounce the aim off mirrors, topple the chain")
# The long description as dpkg shows it, one line of the package's description per line here.
set(CPACK_PACKAGE_DESCRIPTION "Chainshot is a puzzle game about a ball and a chain of dominoes. Drag\n\
sideways to turn the ball: an aim line is cast from it and bounces off every\n\
mirror of the board. Let go and the ball runs the line, strikes a domino and\n\
the chain falls; topple every domino of the level to win.\n\
\n\
Sixty levels in four chapters bring one idea at a time, then together:\n\
bounces, moving and turning obstacles, forks whose mirrored branch must fall\n\
too, shadow traps the aim line does not see, gaps, gates, mirrors on rails\n\
and cracked walls. A win earns up to three stars; progress is kept between\n\
sessions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; GL is loaded at run time by libepoxy; the
# fonts are read from their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)
