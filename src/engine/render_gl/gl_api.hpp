// The GL entry points the renderer uses. On the desktop they come through
// libepoxy (OpenGL 3.3 core); in the web build straight from emscripten's
// GLES 3 headers, which it maps onto WebGL 2. The renderer keeps to what both
// offer: no texture swizzles, no client-side arrays, no zero-size uploads.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
