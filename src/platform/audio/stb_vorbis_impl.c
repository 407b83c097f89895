/* The Ogg Vorbis decoder for the browser build, from Debian's libstb
   header; the desktop links the library Debian compiled from it. */
#include <stb/stb_vorbis.h>
