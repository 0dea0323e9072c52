# The desktop program's version, and what `cmake --install` puts beside the
# binary and the package: a menu entry and its icon (the package's icon.png).
target_compile_definitions(backend_desktop PRIVATE LANEHOP_VERSION="${PROJECT_VERSION}")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lanehop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LANEHOP_PACKAGE_DIR}/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME lanehop.png)
