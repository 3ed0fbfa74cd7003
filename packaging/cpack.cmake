# The Debian package, from a Release build configured for /usr:
#   cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-deb -j8 && (cd build-deb && cpack -G DEB)
# It holds every file of the install rules (cmake --install), stripped, owned by root, with the
# dependencies dpkg-shlibdeps computes from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME digilex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DIGILEX authors")
# A reserved domain: lintian takes any well-formed address.
set(CPACK_PACKAGE_CONTACT "DIGILEX authors <digilex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "words spelled by telephone keypad numbers")
# The extended description: lines of at most 72 columns (lintian wants 80 with the blank
# that dpkg puts before each).
set(CPACK_PACKAGE_DESCRIPTION
  "DIGILEX shows a number of up to 15 digits as a telephone keypad, each
digit with the letters of its key, and relates it to words: it checks
whether a word can be spelled along the number, turns a word into its
digits, and looks through a words file for every word that fits. The
interactive program runs in a terminal as a PC text screen; its modes
without a terminal list the fitting words, spell a word's digits and
find the phrases of words that spell a number whole, for scripts.
.
The package also holds digilex-words, which makes the words file from a
plain word list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The word counts the phrases are ranked by (read where the package installs them; without
# them the phrases keep the order of their tokens), and the texts whose words and pairs the
# default mixes in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "onboard-data, fortunes-it, fortunes, wordnet-base")
# Only the packages' own folders: nothing from the build tree or git in a source package.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/\\\\.cache/")
include(CPack)
