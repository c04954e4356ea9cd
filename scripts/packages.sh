# Debian packages the program and its tests need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6 fonts-noto-cjk dpkg-dev file pkgconf
    libheif-dev liblcms2-dev libjpeg-dev libcups2-dev libsane-dev)
RUN_PACKAGES=(cups-client libheif1 liblcms2-2 libjpeg62-turbo qt6-translations-l10n xdg-utils libsane1
    qt6-wayland)
TEST_PACKAGES=(cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils xvfb xauth
    cups-ipp-utils printer-driver-gutenprint dbus-daemon
    desktop-file-utils appstream lintian man-db ccache libgs-common weston ghostscript cups-filters
    cups-filters-core-drivers)
