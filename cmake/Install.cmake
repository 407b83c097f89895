# What `make install` and the Debian package carry: the game, its content
# (the test and bench scenes live outside it, in tests/ and bench/), the synthesized
# sounds, the desktop entry, the icons, the AppStream metadata, a manual page
# and the licences. The binary finds share/kurayami beside its own folder, so
# the layout here and src/app/content_dir.h go together.
include(GNUInstallDirs)

set(KURAYAMI_APP_ID "org.kurayami.kurayami" CACHE STRING "AppStream component id")
set(KURAYAMI_HOMEPAGE "https://kurayami.org/" CACHE STRING "Home page (AppStream, the package); ends in /")
set(KURAYAMI_MAINTAINER "kurayami developers <dev@kurayami.org>" CACHE STRING "Maintainer of the Debian package")

set(share ${CMAKE_INSTALL_DATADIR}/kurayami)
install(TARGETS kurayami RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${share})
install(DIRECTORY ${KURAYAMI_GENERATED_DIR}/sounds/ DESTINATION ${share}/sounds
        FILES_MATCHING PATTERN "*.wav" PATTERN "*.ogg")

install(FILES ${CMAKE_SOURCE_DIR}/dist/kurayami.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/kurayami-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kurayami.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/web/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME kurayami.svg)

configure_file(${CMAKE_SOURCE_DIR}/dist/kurayami.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${KURAYAMI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KURAYAMI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go compressed as Debian wants them
# (gzip -9, no name or time inside, so the package is reproducible).
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
set(gz_outputs)
foreach(f kurayami.6 changelog)
  if(f STREQUAL "changelog")
    set(src ${CMAKE_BINARY_DIR}/dist/changelog)
  else()
    set(src ${CMAKE_SOURCE_DIR}/dist/${f})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${f}.gz
                     COMMAND gzip -9nc ${src} > ${CMAKE_BINARY_DIR}/dist/${f}.gz
                     DEPENDS ${src} VERBATIM)
  list(APPEND gz_outputs ${CMAKE_BINARY_DIR}/dist/${f}.gz)
endforeach()
add_custom_target(kurayami_dist ALL DEPENDS ${gz_outputs})
install(FILES ${CMAKE_BINARY_DIR}/dist/kurayami.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# make deb: the Debian package, by CPack from the same install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurayami)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kurayami developers")
set(CPACK_PACKAGE_CONTACT ${KURAYAMI_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person horror escape game")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "You wake at night in an abandoned facility with nothing but a flashlight.
Explore its rooms, open its doors, collect six swim rings to earn the exit
key and get out, while something patrols the rooms and hunts you when it
sees you. Texts in Japanese and English, five endings, achievements, a
cassette collection and difficulty levels, played with the keyboard and
mouse or a gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KURAYAMI_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KURAYAMI_HOMEPAGE})
# The libraries come from the binary (dpkg-shlibdeps); the font (found
# through fontconfig) and OpenGL (opened by libepoxy) are looked up at run
# time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipaexfont-gothic | fonts-japanese-gothic, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/dist/deb-games.cmake)
include(CPack)
