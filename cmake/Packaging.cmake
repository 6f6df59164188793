# Installing and packaging the game.
#
# Layout under the prefix (GNUInstallDirs):
#   bin/vorlix                                    the program
#   share/vorlix/assets/                          scenes, templates, settings
#   share/applications/vorlix.desktop             the menu entry
#   share/icons/hicolor/NxN/apps/vorlix.png       icons, drawn at build time
#   share/doc/vorlix/README.md
# The program finds its assets from its own folder (bin/../share/vorlix/assets),
# so the prefix can be anything and can be moved: see app/asset_dir.h.
include(GNUInstallDirs)

set(VORLIX_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/vorlix)
file(RELATIVE_PATH VORLIX_ASSETS_FROM_BINDIR /${CMAKE_INSTALL_BINDIR} /${VORLIX_DATA_SUBDIR}/assets)
target_compile_definitions(vorlix_app PRIVATE
  VORLIX_ASSETS_FROM_BINDIR="${VORLIX_ASSETS_FROM_BINDIR}"
  VORLIX_BUILD_DIR="$<TARGET_FILE_DIR:vorlix>")

# The icons: a stick figure made of the game's shapes (tools/icon.json), drawn
# by the game's renderer on an offscreen target.
add_executable(vorlix_make_icon tools/make_icon.cpp)
target_link_libraries(vorlix_make_icon PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorlix_present>"
  SDL2::SDL2 SDL2_image::SDL2_image)
set(VORLIX_ICONS)
foreach(size 48 128 256)
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(OUTPUT ${dir}/vorlix.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND vorlix_make_icon ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/tools/icon.json ${dir}/vorlix.png ${size}
    DEPENDS vorlix_make_icon ${CMAKE_SOURCE_DIR}/tools/icon.json
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND VORLIX_ICONS ${dir}/vorlix.png)
  install(FILES ${dir}/vorlix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vorlix_icons ALL DEPENDS ${VORLIX_ICONS})

install(TARGETS vorlix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VORLIX_DATA_SUBDIR}/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vorlix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (cpack -G DEB, or the `package` target). Its runtime
# dependencies come from the libraries the program links against
# (dpkg-shlibdeps), plus the font the text is drawn in, which is opened by
# path rather than linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vorlix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D fighting game of ragdoll stick figures")
set(CPACK_PACKAGE_DESCRIPTION "Steer a fighter made of jointed limbs and knock the others down.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

if(VORLIX_TESTS)
  # Installs into a scratch prefix, runs the installed game, builds the .deb
  # and installs it into a scratch root (scripts/check-install).
  add_test(NAME check_install COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR})
  set_tests_properties(check_install PROPERTIES TIMEOUT 300)
endif()
