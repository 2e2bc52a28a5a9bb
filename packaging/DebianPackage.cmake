# The Debian package `lumeno`, made by cpack's DEB generator from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumeno)
set(CPACK_PACKAGE_VENDOR Veldrake)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veldrake <lumeno@veldrake.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veldrake.example/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "preview and install skins for the QIP messenger
Lumeno lists, previews and installs skins for the QIP instant messenger.
Name QIP's folder once; the skin packages waiting in its staging folder
appear with their descriptions, can be previewed in mock-ups of QIP's
windows and are installed into QIP's skin folder, where Lumeno can also
make the new skin QIP's current one. QIP itself may run under Wine.
.
The interface is in Russian.")

# Libraries come from the binary (dpkg-shlibdeps); the rest is what the program needs at run
# time and no library names: Qt's X11 platform plugin, the fonts the windows are laid out for,
# the sound server's client and the event-sound library's back end for it (the cues stay in the
# server), the desktop hand-over for the help file and the web site, Qt's own Russian texts, and
# libcrypto, loaded for the checksums of step records and of older undo records only when one is made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-dejavu-core, fonts-wine, libpulse0, libcanberra-pulse, xdg-utils, qt6-translations-l10n, libssl3")
# «Помощь» opens Data/Help.chm in whatever CHM viewer the desktop has.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xchm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
