// JavaScript the program links in (--js-library).
//
// SDL's audio and timer code calls two of emscripten's helpers from inline
// JavaScript (EM_ASM), which cannot name what it needs: this function names
// them, and app/browser_loop.cpp calls it once so that the link keeps them.
//
// SDL sizes the canvas's back buffer from the device pixel ratio when the
// window allows high DPI: the page answers with its own ratio instead
// (web/display.js: the device's, capped, lower while the frames run slow).
mergeInto(LibraryManager.library, {
  vorlix_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vorlix_keep_sdl_helpers: function () {},
  emscripten_get_device_pixel_ratio: function () {
    if (Module['vorlixPixelRatio']) return Module['vorlixPixelRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
