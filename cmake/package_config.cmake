# Read by cpack (CPACK_PROJECT_CONFIG_FILE) as it makes the package: the
# version of the build being packed, as the last build wrote it.
if(NOT EXISTS ${CPACK_EMBERLUX_PACKAGE_INFO}/version)
  message(FATAL_ERROR "emberlux: build the tree before packing it (cmake --build)")
endif()
file(READ ${CPACK_EMBERLUX_PACKAGE_INFO}/version version)
set(CPACK_PACKAGE_VERSION "${version}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${version}")
