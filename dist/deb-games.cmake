# CPack runs this on the package's staging tree before packing: Debian keeps
# games in /usr/games. The binary still finds ../share/kurayami from there.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT EXISTS "${root}/usr/bin/kurayami")
  message(FATAL_ERROR "deb: no usr/bin/kurayami in ${root}")
endif()
file(MAKE_DIRECTORY "${root}/usr/games")
file(RENAME "${root}/usr/bin/kurayami" "${root}/usr/games/kurayami")
file(REMOVE_RECURSE "${root}/usr/bin")
