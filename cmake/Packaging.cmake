# What `cpack` packs: the Debian package `velmoro` (programs in /usr/lib/velmoro, reached from
# /usr/bin as velmoro and velmoro-update; desktop entry, icons, metainfo) and a portable folder archive (Velmoro and
# VelmoroUpdate side by side, the settings file beside them). Only the programs and their data are
# installed: tests, benchmarks, fuzz targets and the simulator have no install rules.

# The Debian layout needs lib/, not Debian's multiarch lib/<triplet>/ that GNUInstallDirs picks for /usr.
set(CMAKE_INSTALL_LIBDIR lib)
include(GNUInstallDirs)

set(VELMORO_ICON_SIZES 16 22 24 32 48 64 128 256)

# The menu icons of every size, rendered from the one SVG.
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size ${VELMORO_ICON_SIZES})
    list(APPEND icon_pngs ${icon_dir}/${size}x${size}/apps/${VELMORO_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
    COMMAND velmoro-iconrender ${PROJECT_SOURCE_DIR}/data/${VELMORO_APP_ID}.svg ${icon_dir} ${VELMORO_APP_ID}
        ${VELMORO_ICON_SIZES}
    DEPENDS velmoro-iconrender ${PROJECT_SOURCE_DIR}/data/${VELMORO_APP_ID}.svg
    COMMENT "Rendering the icon's PNG sizes")
add_custom_target(velmoro_icons ALL DEPENDS ${icon_pngs})
configure_file(data/${VELMORO_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/data/${VELMORO_APP_ID}.metainfo.xml @ONLY)

# The Debian package: the programs keep their names in their own folder /usr/lib/velmoro (install
# rules for targets strip them), and /usr/bin gets the lower-case names Debian's desktop programs have.
install(TARGETS Velmoro VelmoroUpdate RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmoro COMPONENT system)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/links)
foreach(link velmoro:Velmoro velmoro-update:VelmoroUpdate)
    string(REPLACE ":" ";" link ${link})
    list(GET link 0 name)
    list(GET link 1 target)
    file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/velmoro/${target} ${CMAKE_BINARY_DIR}/links/${name} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/links/${name} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT system)
endforeach()
install(FILES data/${VELMORO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT system)
install(FILES ${CMAKE_BINARY_DIR}/data/${VELMORO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT system)
install(FILES data/${VELMORO_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT system)
foreach(size ${VELMORO_ICON_SIZES})
    install(FILES ${icon_dir}/${size}x${size}/apps/${VELMORO_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT system)
endforeach()
install(FILES README.md data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmoro COMPONENT system)
# The service for an always-on machine without a screen: systemctl --user enable --now velmoro.
install(FILES data/systemd/velmoro.service DESTINATION ${CMAKE_INSTALL_LIBDIR}/systemd/user COMPONENT system)

# Debian keeps the changelog and the manual pages compressed, reproducibly (no name or time inside).
find_program(VELMORO_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(doc data/debian/changelog:changelog.gz data/man/velmoro.1:velmoro.1.gz
        data/man/velmoro-update.1:velmoro-update.1.gz)
    string(REPLACE ":" ";" doc ${doc})
    list(GET doc 0 source)
    list(GET doc 1 compressed)
    configure_file(${source} ${CMAKE_BINARY_DIR}/doc/${compressed}.in @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${compressed}
        COMMAND ${VELMORO_GZIP} -9nc ${CMAKE_BINARY_DIR}/doc/${compressed}.in > ${CMAKE_BINARY_DIR}/doc/${compressed}
        DEPENDS ${CMAKE_BINARY_DIR}/doc/${compressed}.in)
    list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/doc/${compressed})
endforeach()
add_custom_target(velmoro_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmoro COMPONENT system)
install(FILES ${CMAKE_BINARY_DIR}/doc/velmoro.1.gz ${CMAKE_BINARY_DIR}/doc/velmoro-update.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT system)

# The portable folder: both programs under their own names (the update info names them so), the icon
# and the README.
install(TARGETS Velmoro VelmoroUpdate RUNTIME DESTINATION . COMPONENT portable)
install(FILES data/${VELMORO_APP_ID}.svg README.md DESTINATION . COMPONENT portable)

# ...and the libraries, Qt plugins and browser runtime they need, copied from this machine when the
# folder is packed.
find_program(VELMORO_PATCHELF patchelf)
set(portable_plugins
    platforms/libqxcb.so platforms/libqoffscreen.so platforms/libqminimal.so
    xcbglintegrations/libqxcb-glx-integration.so xcbglintegrations/libqxcb-egl-integration.so
    imageformats/libqsvg.so imageformats/libqjpeg.so imageformats/libqgif.so imageformats/libqico.so
    iconengines/libqsvgicon.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
    platforminputcontexts/libibusplatforminputcontextplugin.so
    platforminputcontexts/libfcitx5platforminputcontextplugin.so
    tls/libqopensslbackend.so tls/libqcertonlybackend.so)
get_target_property(qt_core_library Qt6::Core LOCATION)
get_filename_component(qt_library_dir "${qt_core_library}" DIRECTORY)
configure_file(cmake/PortableRuntime.cmake.in ${CMAKE_BINARY_DIR}/PortableRuntime.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/PortableRuntime.cmake COMPONENT portable)

set(CPACK_PACKAGE_NAME velmoro)
set(CPACK_PACKAGE_VENDOR "The Velmoro developers")
set(CPACK_PACKAGE_CONTACT "The Velmoro developers <velmoro@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bids on Yahoo! Auctions Japan shortly before each auction ends")
# Debian shows the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Velmoro signs in once, reads each registered auction's page, counts\n\
down and submits the bid at the number of seconds before the end that you\n\
chose: at the limit in one go, or step by step across automatic extensions.\n\
Auctions in groups stop being bid on once enough items of their group are\n\
won, and every answer of the site is kept in the bid log.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY velmoro)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
# Japanese input (Mozc and others) in Qt 6 programs under fcitx5.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6")
# Per component, the Debian generator takes the long description (under the summary) from here.
set(CPACK_COMPONENT_SYSTEM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

set(CPACK_DEBIAN_SYSTEM_PACKAGE_NAME velmoro)
# The portable folder carries libraries of one processor kind, so its name says which.
set(CPACK_ARCHIVE_PORTABLE_FILE_NAME velmoro-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-portable)

# Each generator packs its own component (a monolithic package would take both layouts); the file
# below picks it when cpack runs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL system portable)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
include(CPack)
