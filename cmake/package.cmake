# The Debian package, made by `cpack -G DEB` (scripts/package) from the
# install rules: whatever builds this tree has, stripped, with the
# dependencies that dpkg-shlibdeps reads from them.
set(EMBERLUX_MAINTAINER "Emberlux developers <emberlux@example.org>")

# The version and the changelog of the build, rewritten at every build.
set(package_info ${CMAKE_BINARY_DIR}/package)
add_custom_target(emberlux_package_info ALL
  COMMAND ${CMAKE_COMMAND}
    -DOUT_DIR=${package_info}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DBASE_VERSION=${PROJECT_VERSION}
    "-DMAINTAINER=${EMBERLUX_MAINTAINER}"
    -DGZIP=${GZIP}
    -P ${PROJECT_SOURCE_DIR}/cmake/write_package_info.cmake
  BYPRODUCTS ${package_info}/version ${package_info}/changelog.gz
  VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emberlux)
set(CPACK_PACKAGE_VENDOR "The Emberlux developers")
set(CPACK_PACKAGE_CONTACT "${EMBERLUX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palette fire benchmark: scalar against MMX, SSE2, AVX2 and AVX-512")
# Lines of under 80 characters, as the package's description is shown.
set(CPACK_PACKAGE_DESCRIPTION "\
Emberlux opens an 800x600 window through SDL 1.2, runs 10000 frames of a
palette fire simulation and prints a timing report of its stages. It is
built ten ways: the two inner stages as plain scalar code or as MMX, SSE2,
AVX2 or AVX-512 vectors in hand-written assembly, each with and without
presenting the picture.

emberlux-compare runs every build, under a private Xvfb server when there
is no display, and prints one table of them all; emberlux-report gathers
the results files of many runs and machines into one report;
emberlux-bench times each stage form on its own.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without Xvfb and without a display, the runner falls back to SDL's dummy
# driver, where the presenting builds blit to no screen.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xvfb)
# What `emberlux-compare --sdl compat` runs the builds against.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libsdl1.2-compat)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # replaced by the build's, below
set(CPACK_EMBERLUX_PACKAGE_INFO ${package_info})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
include(CPack)
