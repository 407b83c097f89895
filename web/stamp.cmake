# Writes the service worker with a digest of the build's files in its cache
# name, so a new build replaces the offline copy and an unchanged one keeps it.
# cmake -DDIR=<build dir> -DTEMPLATE=<service-worker.js> -P stamp.cmake
set(digest "")
foreach(f kurayami.js kurayami.wasm title.js title.data facility.js facility.data index.html loader.js page.js progress.js manifest.webmanifest icon.svg icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png apple-touch-icon.png)
  file(SHA256 "${DIR}/${f}" h)
  string(APPEND digest "${h}")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 KURAYAMI_WEB_BUILD)
configure_file("${TEMPLATE}" "${DIR}/service-worker.js" @ONLY)
