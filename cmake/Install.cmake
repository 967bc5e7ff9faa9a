# What `cmake --install` puts where, laid out as a Debian desktop expects it,
# and the .deb that CPack makes of it (cpack -G DEB in the build folder).
#
#   bin/kvo, bin/kvo-cli
#   lib/<arch>/libpagewright.so*, include/pagewright/, lib/<arch>/cmake/Pagewright/
#   share/examora/Data.KVO              the shipped database (made fresh from the schema)
#   share/examora/*Template             the spreadsheet import templates
#   share/examora/translations/         Qt's Chinese dialogs, for systems without them
#   share/applications/examora.desktop, share/icons/hicolor/scalable/apps/examora.svg
#
# The programs find the shared files from their own folder (bin/../share/examora,
# exam/base/ProgramFiles.h); each user works on a copy of the shipped database
# in ~/.local/share/examora.
include(GNUInstallDirs)
set(KVO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/examora)

install(TARGETS kvo kvo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Data.KVO and the templates as shipped (never the build's working Data.KVO).
install(DIRECTORY ${CMAKE_BINARY_DIR}/shipped/ DESTINATION ${KVO_SHARE_DIR})
get_target_property(_kvo_qmake Qt6::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${_kvo_qmake} -query QT_INSTALL_TRANSLATIONS
    OUTPUT_VARIABLE _kvo_qt_translations OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
install(FILES ${_kvo_qt_translations}/qtbase_zh_CN.qm
    DESTINATION ${KVO_SHARE_DIR}/translations OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/dist/examora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/examora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME examora)
set(CPACK_PACKAGE_VENDOR "Examora")
set(CPACK_PACKAGE_CONTACT "Examora <examora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "会计从业资格无纸化考试管理 (exam administration) with the Pagewright print library")
set(CPACK_PACKAGE_INSTALL_DIRECTORY examora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Not linked but needed: the window system plugin, the SVG icon engine that
# draws the program's icon, the Chinese dialogs and the fonts the documents
# are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-zenhei, fontconfig")
# The programs find the library beside the system's libraries; a prefix
# installation finds it by the run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
include(CPack)
